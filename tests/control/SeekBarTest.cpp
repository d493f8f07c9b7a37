// Cursor range, time label, dragging and the active-bar reports of both seek bars.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/sound/SoundFixture.h"
#include "control/CommonSeekBarControl.h"
#include "control/FakeAssets.h"
#include "control/SeekBarControl.h"

using namespace lexoria;
using namespace platform;

namespace {

// Stage position of the bars. Touch points are written as this plus an offset inside the bar.
constexpr double kX = 100, kY = 500;

// Sets up sound without a device and two test sounds, one of 1 second and one of 100. The short
// one gives simple end positions, and on the long one 1 percent of the ratio is one second.
class SeekBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    mixer = std::make_unique<SoundMixer>(SoundMixer::Options{.openDevice = false});
    mixer->update();
    library = std::make_shared<soundtest::FakeLibrary>();
    library->sounds = {{"a", soundtest::ramp(1)}, {"long", soundtest::ramp(100)}};
    // The mixer and the library are handed over before init, and TearDown takes them away again.
    // SoundManager gets a plain pointer while the fixture owns the mixer.
    SoundManager::setMixer(mixer.get());
    SoundManager::setLibrary(library);
    SoundManager::init();
  }
  void TearDown() override {
    // Speeches are reset while the mixer and library are still set; both are cleared afterwards,
    // before the fixture destroys the mixer.
    SoundManager::resetSpeeches(true);
    SoundManager::setMixer(nullptr);
    SoundManager::setLibrary(nullptr);
  }

  std::shared_ptr<SeekBarControl> plain(double w, const std::string& sound = "long") {
    auto bar = SeekBarControl::create(w, SoundManager::createSeekableSpeechPlayer(sound), h.engine().jugglerPtr());
    bar->setPosition(kX, kY);
    h.stage().addChild(bar);
    bar->activate();
    return bar;
  }
  std::shared_ptr<CommonSeekBarControl> common(double w, const std::string& sound = "long") {
    // The callback records what the bar reports: itself when it starts to play, null when it
    // stops.
    auto bar = make<CommonSeekBarControl>(w, SoundManager::createSeekableSpeechPlayer(sound),
                                          [this](CommonSeekBarControl* b) { reports.push_back(b); });
    bar->seekBarBGTextureName = "bg";
    bar->seekBarPlayedTextureName = "played";
    bar->buttonPlayTextureName = "play";
    bar->buttonStopTextureName = "stop";
    bar->seekBarCursorTextureName = "cursor";
    bar->createUI();
    bar->setPosition(kX, kY);
    h.stage().addChild(bar);
    bar->activate();
    return bar;
  }

  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
  std::unique_ptr<SoundMixer> mixer;
  std::shared_ptr<soundtest::FakeLibrary> library;
  // Kept in order, so a test can check both the last report and that none was added.
  std::vector<CommonSeekBarControl*> reports;
};

TEST_F(SeekBarTest, PlainBarOfWidth800RunsItsCursorFrom72To675) {
  auto bar = plain(800, "a");
  // The range is 675 - 72 = 603 px. The played part ends 50 px left of the cursor's x, which gives
  // 22 and 625.
  EXPECT_DOUBLE_EQ(bar->cursor()->x(), 72);
  EXPECT_DOUBLE_EQ(bar->playedWidth(), 22);
  bar->seekTo(1);
  EXPECT_DOUBLE_EQ(bar->cursor()->x(), 675);
  EXPECT_DOUBLE_EQ(bar->playedWidth(), 625);
  // The extra 200 px all go to the cursor's range, 603 + 200 = 803, and the cursor stays at the
  // end.
  bar->setWidth(1000);
  EXPECT_DOUBLE_EQ(bar->cursor()->x(), 72 + 803);
}

TEST_F(SeekBarTest, TimeLeftIsShownRoundedUpInMinutesAndSeconds) {
  // 61.2 rounds up to 62 seconds. 59.01 rounds up to 60, which carries over into the minutes.
  const std::pair<double, const char*> cases[] = {{61.2, "01:02"}, {0, "00:00"}, {59.01, "01:00"}, {600, "10:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(SeekBarBase::timeText(seconds), text) << seconds;

  auto bar = plain(800, "a");
  EXPECT_EQ(bar->timeLabel()->text(), "00:01");
  // Rounding up alone would show one second here, so a remainder this small is dropped first.
  bar->seekTo(1 - 0.0004);  // 0.4 ms left counts as none
  EXPECT_EQ(bar->timeLabel()->text(), "00:00");
}

TEST_F(SeekBarTest, DraggingThePlainCursorKeepsPlayingAndGoesOnFromTheRelease) {
  auto bar = plain(800);
  bar->play();
  EXPECT_TRUE(bar->stopButton()->visible());
  EXPECT_FALSE(bar->playButton()->visible());
  // At ratio 0 the cursor is at x 72, so this press takes hold of it.
  h.press(kX + 72, kY + 22);
  h.move(kX + 200, kY + 22);
  // 72 + 603 / 2 = 373.5.
  h.move(kX + 373.5, kY + 22);  // half of the 603 px range
  EXPECT_TRUE(bar->player()->isPlaying());
  h.release(kX + 373.5, kY + 22);
  EXPECT_TRUE(bar->player()->isPlaying());
  // The sound keeps running around the release, so one second of the 100 is allowed as a
  // difference.
  EXPECT_NEAR(bar->player()->currentRatio(), 0.5, 0.01);

  // Its stop button keeps the position; play goes on from it.
  bar->stop();
  double at = bar->player()->currentRatio();
  bar->play();
  EXPECT_NEAR(bar->player()->currentRatio(), at, 1e-6);
}

TEST_F(SeekBarTest, ConfigurableBarOfWidth1000RunsItsCursorFrom322To877) {
  auto bar = common(1000, "a");
  h.step();
  EXPECT_DOUBLE_EQ(bar->cursor()->x(), 322);
  bar->seekTo(1);
  // The range is 877 - 322 = 555 px, and the played part ends 300 px left of the cursor's x.
  EXPECT_DOUBLE_EQ(bar->cursor()->x(), 877);
  EXPECT_DOUBLE_EQ(bar->playedWidth(), 577);
}

TEST_F(SeekBarTest, ReleasingAtTheRightEndStaysStoppedAndReportsNullLast) {
  auto bar = common(1000);
  bar->play();
  ASSERT_EQ(reports, std::vector<CommonSeekBarControl*>{bar.get()});
  h.press(kX + 322, kY + 5);
  EXPECT_FALSE(bar->player()->isPlaying());  // the first touch stops the sound
  h.move(kX + 600, kY + 5);
  // The cursor is 600 - 322 = 278 px along its 555 px range, leaving about 49.9 seconds, shown as
  // 00:50. The label follows the finger before the release.
  EXPECT_EQ(bar->timeLabel()->text(), SeekBarBase::timeText(100 * (1 - 278.0 / 555)));
  h.move(kX + 1100, kY + 5);  // clamped to the end
  h.release(kX + 1100, kY + 5);
  // The bar was playing before the touch, but at the end nothing is left to resume, so it stays
  // stopped.
  EXPECT_FALSE(bar->player()->isPlaying());
  EXPECT_DOUBLE_EQ(bar->player()->currentRatio(), 1);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), nullptr);
}

TEST_F(SeekBarTest, AMidReleaseResumesFromTheSoughtPointAndReportsTheBarLast) {
  auto bar = common(1000);
  bar->play();
  h.press(kX + 322, kY + 5);
  h.move(kX + 400, kY + 5);
  // 322 + 555 / 2 = 599.5.
  h.move(kX + 599.5, kY + 5);  // half of the 555 px range
  h.release(kX + 599.5, kY + 5);
  // The press stopped the sound; the release starts it again because the bar had been playing and
  // the point is not at the end.
  EXPECT_TRUE(bar->player()->isPlaying());
  EXPECT_NEAR(bar->player()->currentRatio(), 0.5, 0.01);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), bar.get());
  h.stepFrames(10);
  EXPECT_GT(bar->player()->currentRatio(), 0.5);
}

TEST_F(SeekBarTest, ConfigurableStopRewindsAndPlayingOneBarSilencesTheOthers) {
  auto first = common(1000);
  auto second = common(1000);
  first->play();
  h.step(1);
  // On a bar that is playing, replay() stops the sound and goes back to the start instead of
  // playing again.
  first->replay();
  EXPECT_FALSE(first->player()->isPlaying());
  EXPECT_DOUBLE_EQ(first->player()->currentRatio(), 0);
  EXPECT_EQ(reports.back(), nullptr);

  // Any registered seekable player goes quiet when a bar plays.
  auto other = SoundManager::createSeekableSpeechPlayer("long");
  other->play();
  // The other player belongs to no bar, yet it must fall silent as well.
  first->play();
  EXPECT_TRUE(first->player()->isPlaying());
  EXPECT_FALSE(other->isPlaying());
  second->play();

  // A pause freezes the sound and keeps the look without a report.
  auto before = reports.size();
  // With both arguments false the sound stops, but the bar keeps its playing look and the callback
  // is not called.
  second->stop(false, false);
  h.step(0.5);
  EXPECT_TRUE(second->inPlayingLook());
  EXPECT_EQ(reports.size(), before);
}

}  // namespace
