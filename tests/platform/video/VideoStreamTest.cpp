/*
 * Plays two short files and several bad addresses through VideoStream, with no window, sound
 * device or real time. The fixture's manual clock, loop and mixer drive the stream: open()
 * prepares it, a later loop step brings the first picture with BUFFER_FULL or else an ERROR, and
 * play(), pause() and seek() then steer the time. watch() counts those events by type. The last
 * tests follow the decoded data outwards, as sound into the mixer and as pictures into a texture
 * and a snapshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/backend/Window.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/storage/Files.h"
#include "support/TempFolder.h"
#include "platform/video/VideoStream.h"

using namespace platform;

namespace {

const std::string kMp4 = std::string(LEXORIA_TEST_DATA) + "/testsrc_160x120_2s.mp4";
const std::string kWebm = std::string(LEXORIA_TEST_DATA) + "/rgb_96x64_1s.webm";

class VideoStreamTest : public ::testing::Test {
protected:
  void SetUp() override { clock = useManualClock(); }
  // Takes the process-wide manual clock out again, so that later tests don't inherit it.
  void TearDown() override { setMonotonicClock(nullptr); }
  // This test's own folder, removed after it.
  const std::filesystem::path& folder() {
    // Made on first use, so tests that write no files create no folder.
    if (!folder_) folder_ = std::make_unique<testsupport::TempFolder>("lexoria-video-test");
    return folder_->path();
  }
  // Steps in sixtieths of a second: 0.25 s is 15 steps. Rounding instead of truncating keeps a
  // product just below a whole number from losing a step.
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) loop.step(1.0 / 60);
  }
  // Counts the stream's events by type.
  void watch(VideoStream& v) {
    // Each listener holds its own copy of type and the fixture's this, so the stream must not
    // outlive the test object. The streams are locals of the test bodies, which ensures that.
    for (const char* type : {VideoStream::BUFFER_FULL, VideoStream::PLAY_COMPLETE, VideoStream::ERROR})
      v.addEventListener(type, [this, type](Event& e) {
        ++events[type];
        if (e.data().isString()) lastError = e.data().asString();
      });
  }
  std::shared_ptr<ManualClock> clock;
  // Declared before mixer, which is given its address: members are destroyed in reverse order, so
  // the mixer goes first.
  RunLoop loop;
  SoundMixer mixer{{.openDevice = false, .loop = &loop}};
  std::map<std::string, int> events;
  std::string lastError;

private:
  std::unique_ptr<testsupport::TempFolder> folder_;
};

}  // namespace

TEST_F(VideoStreamTest, DecodesToFramesOfTheRightSizeAndEndsOnce) {
  // The last number is how many pictures should be shown in all: 50 in 2 s, or one each 0.04 s,
  // and 10 in 1 s. The check allows two either way.
  struct Case {
    std::string file;
    int width, height;
    bool yuv;
    double seconds;
    int pictures;
  } cases[] = {{kMp4, 160, 120, true, 2, 50}, {kWebm, 96, 64, false, 1, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    events.clear();
    VideoStream v({.mixer = &mixer, .loop = &loop});
    watch(v);
    v.open(c.file);
    ASSERT_TRUE(v.isOpen());
    // open() succeeds at once but has no picture yet. The next loop step brings it, even though
    // the stream is still paused at time 0.
    EXPECT_EQ(v.currentFrame(), nullptr);
    loop.step(1.0 / 60);
    ASSERT_NE(v.currentFrame(), nullptr);
    EXPECT_EQ(events[VideoStream::BUFFER_FULL], 1);
    EXPECT_TRUE(v.paused());
    EXPECT_EQ(v.time(), 0);
    const VideoFrame& f = *v.currentFrame();
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.yuv, c.yuv);
    // Plane 0 of a YUV frame holds brightness alone, one byte per pixel: 160 * 120 = 19200. The
    // other format keeps four bytes per pixel together: 96 * 64 * 4 = 24576. Rows may be padded,
    // hence "at least".
    EXPECT_GE(f.planes[0].size(), static_cast<std::size_t>(c.width * c.height * (c.yuv ? 1 : 4)));

    v.play();
    run(c.seconds / 2);
    EXPECT_NEAR(v.time(), c.seconds / 2, 0.02);
    EXPECT_EQ(events[VideoStream::PLAY_COMPLETE], 0);
    // Runs half a second past the end: the time has to stay at the file's length and the end be
    // reported once, not on each further step.
    run(c.seconds / 2 + 0.5);
    EXPECT_EQ(events[VideoStream::PLAY_COMPLETE], 1);
    EXPECT_EQ(events[VideoStream::ERROR], 0);
    EXPECT_NEAR(v.time(), c.seconds, 0.05);
    EXPECT_NEAR(static_cast<double>(v.framesShown()), c.pictures, 2);
    v.play();  // no restart past the end
    run(1);
    EXPECT_EQ(events[VideoStream::PLAY_COMPLETE], 1);
  }
}

TEST_F(VideoStreamTest, SeekPauseAndResumeMoveTheTime) {
  VideoStream v({.mixer = &mixer, .loop = &loop});
  watch(v);
  v.open(kMp4);
  // A step of no time at all is enough to deliver the first picture.
  loop.step(0);
  v.seek(1.2);
  // The time moves at once with seek(), but the picture follows in the next step, announced by
  // another BUFFER_FULL.
  EXPECT_DOUBLE_EQ(v.time(), 1.2);
  loop.step(1.0 / 60);
  EXPECT_EQ(events[VideoStream::BUFFER_FULL], 2);  // after open and after the seek
  ASSERT_NE(v.currentFrame(), nullptr);
  // Pictures are 0.04 s apart, so the one shown may lag the time by up to one interval but must
  // not be ahead of it.
  EXPECT_NEAR(v.currentFrame()->time, 1.2, 0.041);
  EXPECT_LE(v.currentFrame()->time, 1.2 + 1e-6);

  v.play();
  run(0.25);
  EXPECT_NEAR(v.time(), 1.45, 0.02);
  v.pause();
  const double at = v.time();
  run(0.5);
  EXPECT_DOUBLE_EQ(v.time(), at);
  v.resume();
  run(0.25);
  EXPECT_NEAR(v.time(), at + 0.25, 0.02);

  v.seek(0.4);  // backwards while playing
  run(0.1);
  EXPECT_NEAR(v.time(), 0.5, 0.02);
  // At 0.5 s the picture due is the one that began at 12 * 0.04 = 0.48 s.
  EXPECT_NEAR(v.currentFrame()->time, 0.48, 0.041);
  run(2);
  EXPECT_EQ(events[VideoStream::PLAY_COMPLETE], 1);
  v.seek(0);  // a seek after the end plays again and may end again
  v.play();
  run(2.5);
  EXPECT_EQ(events[VideoStream::PLAY_COMPLETE], 2);
}

TEST_F(VideoStreamTest, FileAddressesAreAccepted) {
  const auto dir = folder() / "video dir";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(kMp4, dir / "a movie.mp4", std::filesystem::copy_options::overwrite_existing);
  const std::string url = "file://" + dir.string() + "/a%20movie.mp4";
  std::string escaped;
  // The file name is already escaped but the folder "video dir" still has a plain space. Only such
  // spaces are replaced, so the existing %20 is not escaped twice.
  for (char ch : url) escaped += ch == ' ' ? std::string("%20") : std::string(1, ch);
  VideoStream v({.mixer = &mixer, .loop = &loop});
  watch(v);
  v.open(escaped);
  loop.step(0.02);
  EXPECT_EQ(events[VideoStream::ERROR], 0) << lastError;
  EXPECT_EQ(events[VideoStream::BUFFER_FULL], 1);
}

TEST_F(VideoStreamTest, BadInputGivesOneErrorInALaterFrame) {
  const auto junk = folder() / "junk.mp4";
  std::ofstream(junk, std::ios::binary) << std::string(5000, 'x');
  const std::string cases[] = {std::string(LEXORIA_TEST_DATA) + "/missing.mp4", junk.string(),
                               "http://127.0.0.1:1/movie.mp4", "file://remote.example/movie.mp4", ""};
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    events.clear();
    // A new capture for each case, so the trace found below belongs to this address and not to an
    // earlier one.
    ScopedTraceCapture traces;
    VideoStream v({.mixer = &mixer, .loop = &loop});
    watch(v);
    v.open(c);
    EXPECT_FALSE(v.isOpen());
    EXPECT_EQ(events[VideoStream::ERROR], 0);  // never synchronously
    run(0.1);
    EXPECT_EQ(events[VideoStream::ERROR], 1);
    EXPECT_FALSE(lastError.empty());
    EXPECT_TRUE(traces.contains("VideoStream"));
    EXPECT_EQ(events[VideoStream::BUFFER_FULL], 0);
    // play() and seek() on a stream that failed to open must neither throw nor bring up a picture.
    v.play();
    v.seek(1);
    run(0.1);
    EXPECT_EQ(v.currentFrame(), nullptr);
  }
}

TEST_F(VideoStreamTest, SoundGoesThroughTheMixer) {
  VideoStream v({.mixer = &mixer, .loop = &loop});
  v.open(kMp4);
  v.setVolume(0.5);
  loop.step(0);
  // 1024 frames of two channels, interleaved, take 2048 floats. With no device open, the test
  // pulls the sound out of the mixer itself.
  std::vector<float> out(2048);
  mixer.renderFrames(out.data(), 1024);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0; }));  // paused: silent
  v.play();
  loop.step(1.0 / 60);
  mixer.renderFrames(out.data(), 1024);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  // The lower bound shows that sound arrives at all, the upper one that the volume of 0.5 halves
  // full scale.
  EXPECT_GT(peak, 0.01f);
  EXPECT_LE(peak, 0.5f);
}

TEST_F(VideoStreamTest, PictureReachesATextureAndASnapshot) {
  backend::Surface target = backend::Surface::create(320, 240);
  backend::Renderer* r = backend::createSoftwareRenderer(target);
  ASSERT_TRUE(r) << backend::lastError();
  {
    // The stream holds a texture made by r, so it is closed and destroyed in this block, before
    // the renderer is.
    VideoStream v({.mixer = &mixer, .loop = &loop});
    EXPECT_EQ(v.texture(r), nullptr);
    v.open(kMp4);
    loop.step(0);
    backend::GpuTexture* t = v.texture(r);
    ASSERT_TRUE(t);
    int w = 0, h = 0;
    backend::textureSize(t, w, h);
    EXPECT_EQ(backend::textureFormat(t), backend::TextureFormat::Iyuv);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_EQ(v.texture(r), t);  // reused while the size holds
    backend::copy(r, t, nullptr, nullptr);

    const backend::Surface snap = v.snapshot(320, 240);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap.width(), 320);
    ASSERT_EQ(snap.format(), backend::PixelFormat::Rgba32);
    int coloured = 0;
    for (int y = 0; y < snap.height(); y += 8)
      for (int x = 0; x < snap.width(); x += 8) {
        const std::uint8_t* p = snap.pixels() + y * snap.pitch() + x * 4;  // R, G, B, A in memory
        // A pixel counts as soon as one of its three channels is 240 or less, so near-white
        // background doesn't. The grid has 40 * 30 = 1200 points.
        coloured += !(p[0] > 240 && p[1] > 240 && p[2] > 240);
      }
    EXPECT_GT(coloured, 100);  // the test picture, not the white background
    v.close();
  }
  backend::destroyRenderer(r);
}
