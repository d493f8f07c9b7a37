/*
 * Builds animation packages in memory and checks how they are read, refused and played. Good
 * packages come from the sample helper; bad ones are zipped from a list of entries, each with one
 * thing wrong. AnimationPackage::read() turns the timeline into one picture per frame plus an
 * optional sound, and AnimationClip then plays both on a loop stepped by hand, keeping the sound
 * in line with the current frame.
 */
#include <gtest/gtest.h>

#include "platform/audio/SoundMixer.h"
#include "platform/video/AnimationClip.h"
#include "platform/video/AnimationPackage.h"
#include "support/video/ZipWriter.h"

using namespace platform;
using testsupport::makeZip;
using testsupport::packagePiece;
using testsupport::ZipEntry;

namespace {

// The extra text is pasted straight after the frames array, so it has to bring its own leading
// comma, as in ,"frameRate":0.
std::string timeline(const std::string& frames, const std::string& extra = "") {
  return R"({"format":"lexoria-animation","version":1,"width":96,"height":64,"frames":)" + frames + extra + "}";
}

}  // namespace

TEST(AnimationPackageTest, ReadsPicturesTimelineAndSound) {
  AnimationPackage p = AnimationPackage::read(testsupport::samplePackage());
  EXPECT_EQ(p.width, 96);
  EXPECT_EQ(p.height, 64);
  EXPECT_EQ(p.frameRate, 10);
  ASSERT_EQ(p.frames.size(), 4u);  // holds 1, 2 and 1
  // Holds are expanded into frames: 1 + 2 + 1 gives four entries, and indexes 1 and 2 are the same
  // picture.
  EXPECT_EQ(p.frames[1], p.frames[2]);  // a held picture is decoded once
  EXPECT_NE(p.frames[0], p.frames[1]);
  EXPECT_EQ(p.frames[0]->nativeWidth(), 96);
  ASSERT_NE(p.sound, nullptr);
  EXPECT_NEAR(p.sound->lengthMs(), 1000, 60);
  // Sound is optional: a package without it still loads and leaves the field null.
  EXPECT_EQ(AnimationPackage::read(testsupport::samplePackage(false)).sound, nullptr);
}

TEST(AnimationPackageTest, RefusesEveryPackageWithABadNameOrTimeline) {
  const std::string png = packagePiece("frame1.png");
  // The smallest timeline that names a picture. Rows such as "name twice" pair it with a real
  // a.png, so that the fault under test is the only one in the package.
  const std::string one = timeline(R"([{"picture":"a.png"}])");
  // The message is a piece of the expected exception text, so a row passes only if the package is
  // refused for its own reason. The first rows add an entry the timeline never mentions: names are
  // checked for the whole archive, not just for the pictures in use.
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    const char* message;
  } cases[] = {
      {"entry leaving the package", {{"timeline.json", one}, {"a.png", png}, {"../a.png", png}}, "\"..\" segment"},
      {"absolute entry", {{"timeline.json", one}, {"a.png", png}, {"/etc/a.png", png}}, "absolute path"},
      {"empty segment", {{"timeline.json", one}, {"a.png", png}, {"x//a.png", png}}, "empty segment"},
      {"link entry", {{"timeline.json", one}, {"a.png", "/etc/passwd", ZipEntry::Kind::Link}}, "not a plain file"},
      {"name twice", {{"timeline.json", one}, {"a.png", png}, {"a.png", png}}, "appears twice"},
      {"timeline leaving the package",
       {{"timeline.json", timeline(R"([{"picture":"../a.png"}])")}, {"a.png", png}}, "\"..\" segment"},
      {"sound leaving the package",
       {{"timeline.json", timeline(R"([{"picture":"a.png"}])", R"(,"sound":"/tmp/s.mp3")")}, {"a.png", png}},
       "absolute path"},
      {"picture missing", {{"timeline.json", one}}, "is not in the package"},
      {"no timeline", {{"a.png", png}}, "no timeline.json"},
      {"timeline not JSON", {{"timeline.json", "{frames"}, {"a.png", png}}, "timeline.json:"},
      {"other format", {{"timeline.json", R"({"format":"x","version":1})"}}, "is not format"},
      {"no frames", {{"timeline.json", timeline("[]")}}, "at least one frame"},
      {"hold of 0", {{"timeline.json", timeline(R"([{"picture":"a.png","hold":0}])")}, {"a.png", png}}, "\"hold\""},
      {"frame rate 0",
       {{"timeline.json", timeline(R"([{"picture":"a.png"}])", R"(,"frameRate":0)")}, {"a.png", png}}, "frameRate"},
      {"picture that is none", {{"timeline.json", one}, {"a.png", "not a picture at all"}}, "a.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      AnimationPackage::read(makeZip(c.entries));
      // Reached only if read() accepts the package. It records the failure without leaving the
      // loop, so the remaining rows still run.
      ADD_FAILURE() << "read";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  const std::vector<std::uint8_t> junk(300, 0x41);
  EXPECT_THROW(AnimationPackage::read(junk), std::runtime_error);
  EXPECT_THROW(AnimationPackage::read({}), std::runtime_error);
}

TEST(AnimationPackageTest, SoundFollowsTheTimeline) {
  RunLoop loop;
  // The mixer opens no device and shares the clip's loop, so sound and pictures move only when the
  // test steps the loop.
  SoundMixer mixer({.openDevice = false, .loop = &loop});
  auto clip = AnimationClip::loadPackage(testsupport::samplePackage(), &loop, &mixer);
  ASSERT_EQ(clip->totalFrames(), 4);
  std::vector<int> entered;
  clip->setFrameListener([&](int f) { entered.push_back(f); });
  ASSERT_NE(clip->soundChannel(), nullptr);  // it plays on from its loading
  clip->setSoundVolume(0.4);
  EXPECT_DOUBLE_EQ(clip->soundChannel()->soundTransform().volume, 0.4);
  for (int i = 0; i < 5; ++i) loop.step(0.1);
  // Loading leaves the clip playing on frame 1, which was entered before the listener was set.
  // Five steps of 100 ms then enter 2, 3 and 4, wrap to 1 and reach 2.
  EXPECT_EQ(entered, (std::vector<int>{2, 3, 4, 1, 2}));
  clip->stop();
  // Stopping drops the channel, so a pointer from soundChannel() must not be kept across stop().
  EXPECT_EQ(clip->soundChannel(), nullptr);
  loop.step(0.5);
  EXPECT_EQ(clip->currentFrame(), 2);
  clip->play();  // the sound goes on from the current frame's time
  ASSERT_NE(clip->soundChannel(), nullptr);
  // Frame 2 starts at (2 - 1) * 100 ms = 100 ms. The 0.5 s spent stopped must not count.
  EXPECT_NEAR(clip->soundChannel()->position(), 100, 1);
  // The volume belongs to the clip and is applied again to the channel that play() starts.
  EXPECT_DOUBLE_EQ(clip->soundChannel()->soundTransform().volume, 0.4);
  clip->gotoAndStop(1);
  EXPECT_EQ(clip->soundChannel(), nullptr);
}
