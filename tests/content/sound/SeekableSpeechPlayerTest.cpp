/*
 * Checks how a speech player keeps its position through playing, seeking, stopping and reaching
 * the end, and how the sound services pause and resume players as a group. The tests step time by
 * hand and compare the reported position with the level that is heard. The ramp sound's level
 * rises with its position over 1 s, so at 0.5 s it reads about 0.5. Players made by the sound
 * service are in its registry until they are disposed or reset.
 */
#include <gtest/gtest.h>

#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundFixture.h"

using lexoria::SeekableSpeechPlayer;
using lexoria::SoundManager;
using namespace soundtest;

namespace {

class PlayerTest : public SoundTest {
protected:
  // A registered 1 s ramp player at volume 1 (list entry "a").
  std::shared_ptr<SeekableSpeechPlayer> make() { return SoundManager::createSeekableSpeechPlayer("a"); }
};

}  // namespace

TEST_F(PlayerTest, NaturalEndReadsTheEndAndTheNextPlayStartsFromTheBeginning) {
  auto p = make();
  p->play();
  step(0.5);
  EXPECT_NEAR(p->currentRatio(), 0.5, 1e-9);
  EXPECT_NEAR(p->remainingTime(), 0.5, 1e-9);
  step(0.5);
  EXPECT_FALSE(p->isPlaying());
  // The finished player goes on reporting the end; only the next play() moves it back to 0.
  EXPECT_DOUBLE_EQ(p->currentRatio(), 1);
  EXPECT_EQ(p->remainingTime(), 0);
  EXPECT_DOUBLE_EQ(p->elapsedTime(), 1);
  p->play();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->currentRatio(), 0);
  EXPECT_NEAR(level(), 0, 0.01);
}

TEST_F(PlayerTest, SeekWhilePlayingGoesOnFromThereSeekWhileStoppedOnlyMoves) {
  auto p = make();
  p->play();
  step(0.125);
  p->seekTo(0.5);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_NEAR(p->currentRatio(), 0.5, 1e-9);
  // The level proves that the sound itself moved to the new place, not just the reported ratio.
  EXPECT_NEAR(level(), 0.5, 0.005);
  step(0.25);
  EXPECT_NEAR(p->currentRatio(), 0.75, 1e-9);

  auto q = make();
  q->seekTo(0.25);
  EXPECT_FALSE(q->isPlaying());
  EXPECT_NEAR(q->elapsedTime(), 0.25, 1e-9);
  q->play();
  EXPECT_NEAR(level(), 0.75 + 0.25, 0.01);  // both players sound
}

TEST_F(PlayerTest, StopKeepsThePositionStopWithoutPauseStaysHeld) {
  auto p = make();
  p->play();
  step(0.25);
  p->stop();
  EXPECT_FALSE(p->isPlaying());
  step(0.5);
  EXPECT_NEAR(p->currentRatio(), 0.25, 1e-9);
  p->play();
  EXPECT_NEAR(level(), 0.25, 0.005);
  step(0.25);

  p->stop(false);  // held: counts as playing, silent, frozen
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(playing(), 0u);
  step(0.25);
  EXPECT_NEAR(p->currentRatio(), 0.5, 1e-9);
  // Seeking to the place it already holds is enough to give a held player a sounding channel
  // again.
  p->seekTo(0.5);  // a held channel starts again
  EXPECT_EQ(playing(), 1u);
  step(0.25);
  EXPECT_NEAR(p->currentRatio(), 0.75, 1e-9);
}

TEST_F(PlayerTest, LessThanAMillisecondLeftCountsAsTheEnd) {
  auto p = make();
  // This is 0.9996 of 1 s, which leaves 0.4 ms. It is rounded to no time left, so play() starts
  // over at 0.
  p->seekTo((1000 - 0.4) / 1000);
  EXPECT_EQ(p->remainingTime(), 0);
  p->play();
  EXPECT_EQ(p->currentRatio(), 0);
  // Two milliseconds are above the limit and are kept as real remaining time.
  p->seekTo((1000 - 2.0) / 1000);
  EXPECT_NEAR(p->remainingTime(), 0.002, 1e-9);
}

TEST_F(PlayerTest, VolumeIsFixedWhenMadeFromSpeechVolumeAndEntry) {
  SoundManager::setSpeechVolume(0.5);
  auto listed = SoundManager::createSeekableSpeechPlayerSetForSound("loud", flat(1));
  auto unlisted = SoundManager::createPronounceSeekableSpeechPlayerSetForSound("none", flat(1));
  SoundManager::setSpeechVolume(1);
  listed->play();
  // Both were made at speech volume 0.5: the listed sound plays at 0.5 and the unlisted one at 0.5
  // * 0.5 = 0.25. The later change to 1 reaches neither.
  EXPECT_NEAR(level(), 0.5, 1e-6);
  listed->stop();
  unlisted->play();
  EXPECT_NEAR(level(), 0.25, 1e-6);
}

TEST_F(PlayerTest, MissingNameAndNoChannel) {
  EXPECT_THROW(SoundManager::createSeekableSpeechPlayer("nope"), platform::Error);
  platform::SoundMixer full(platform::SoundMixer::Options{.openDevice = false, .channelLimit = 0});
  // With a channel limit of 0, play() finds no channel and the player stays stopped at 0. It is
  // declared after its mixer, so it is destroyed first.
  SeekableSpeechPlayer p(ramp(1), std::nullopt, 1, &full);
  p.play();
  EXPECT_FALSE(p.isPlaying());
  step(2);
  EXPECT_EQ(p.currentRatio(), 0);
}

TEST_F(PlayerTest, SpeechPauseStopsPlayingPlayersAndResumeRestartsOnlyThose) {
  auto running = make();
  auto idle = make();
  running->play();
  step(0.25);
  SoundManager::pauseSpeech();
  // Pauses are counted: after two of them the first resume changes nothing and the second restarts
  // the player.
  SoundManager::pauseSpeech();
  EXPECT_FALSE(running->isPlaying());
  SoundManager::resumeSpeech();
  EXPECT_FALSE(running->isPlaying());
  step(0.5);
  SoundManager::resumeSpeech();
  EXPECT_TRUE(running->isPlaying());
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_NEAR(running->currentRatio(), 0.25, 1e-9);
}

TEST_F(PlayerTest, DisposedAndResetPlayersLeaveTheRegistry) {
  auto disposed = make();
  auto reset = make();
  disposed->play();
  SoundManager::disposeSeekableSpeechPlayer(disposed);
  EXPECT_FALSE(disposed->isPlaying());
  reset->play();
  SoundManager::resetSpeeches();
  EXPECT_FALSE(reset->isPlaying());
  // Neither is paused or resumed by the service any more, yet both still work.
  disposed->play();
  reset->play();
  SoundManager::pauseSpeech();
  EXPECT_TRUE(disposed->isPlaying());
  EXPECT_TRUE(reset->isPlaying());
  // Evens out the pause above, since the count belongs to the service and not to this test.
  SoundManager::resumeSpeech();
}

TEST_F(PlayerTest, PronouncePauseTwiceLeavesThePlayersStopped) {
  auto p = make();
  p->play();
  lexoria::PronounceSoundManager::pauseSpeech();
  // These pauses are not counted. The second finds nothing playing, so the resume has nothing to
  // restart.
  lexoria::PronounceSoundManager::pauseSpeech();
  lexoria::PronounceSoundManager::resumeSpeech();
  EXPECT_FALSE(p->isPlaying());
  lexoria::PronounceSoundManager::pauseSpeech();
  // Playing again before the next pause gives that pause something to stop, and one resume then
  // brings it back.
  p->play();
  lexoria::PronounceSoundManager::pauseSpeech();
  lexoria::PronounceSoundManager::resumeSpeech();
  EXPECT_TRUE(p->isPlaying());
}
