// The read-aloud emphasis display: the model voice, the recording with its limit, playback,
// retry, what OK stores, and how a pause, the model voice or a new part treat a recording.
#include "ReadAloudDisplayFixture.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "scenes/speakingPart/readAloud/ReadAloudEmphasisDisplay.h"
#include "speech/PronouncingJudgeAgent.h"
#include "speech/SpeakingJudgeAgent.h"

using namespace lexoria;
using platform::Value;

namespace {

using Emphasis = ReadAloudEmphasisDisplay;

// Plays through the emphasis display with a fake microphone and a generated model voice, advancing
// engine time by hand so that limits, playback and pauses end at known moments. start() builds a
// player for a single part and shows it, press() taps a button by its id, and shown() sums up the
// display's state as a list of visible buttons. Results are read from the player's record list and
// from the display itself. The microphone backend and the speech agents are shared beyond one
// display, so TearDown disposes the display first and then resets them.
class EmphasisTest : public readaloudtest::ReadAloudDisplayTest {
protected:
  void SetUp() override {
    ReadAloudDisplayTest::SetUp();
    addReadAloudPictures();
    readAloudPicture("passage", 1800, 500, 0xFF40A060);
    // A two-second model reading, and a quiet tone on the microphone, over and over.
    SpriteManager::group(readaloudtest::kGroup)
        ->addSound("model", platform::Sound::fromSamples(std::vector<float>(2 * platform::Sound::kRate, 0.2f), 1));
    std::vector<float> samples(16000 * 3);
    // The sign changes after 20 samples, so one full wave takes 40 and its level is 0.1.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 0.1f : -0.1f;
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(samples));
  }
  void TearDown() override {
    if (display) display->dispose();
    PronounceJudgeCommon::dispose();
    SpeakingJudgeAgent::forTest_reset();
    platform::Microphone::setBackend(nullptr);
    ReadAloudDisplayTest::TearDown();
  }
  // An emphasis part with the given recording limit in seconds (JSON, or none).
  void start(const char* limit = nullptr) {
    // The limit is pasted into the JSON as it stands: "1.8" gives a question whose time is 1.8.
    // With nullptr the part has no "questions" key at all.
    std::string questions = limit ? std::string(R"(, "questions": [{"question": {"time": )") + limit + "}}]" : "";
    // A new player is made on each call, so its record list starts empty even when a test calls
    // start() more than once.
    makePlayer(R"([{"displayNum": 1, "partType": 3, "directiveText": "Read it with feeling.",
                    "part": {"imageFile": "%/images/passage.png", "soundFile": "%/sounds/model.mp3"})" +
               questions + "}]");
    display = ReadAloudConstructionDisplay::create<Emphasis>(scheduler, recorder(), player);
    engine.stage().addChild(display);
    display->updateUI(*player->stockLessonQueueData()[0], player->lessonName());
  }
  void press(const char* id) {
    auto b = display->button(id);
    ASSERT_TRUE(b && b->visible() && b->isActive()) << id;
    tapOn(*b);
  }
  // The visible buttons of the left and middle places and retry, in that order.
  std::string shown() const {
    // Play and stop buttons share a place, so the text tells which of the two is up: "btnSoundStop
    // btnRec" means that the model voice is running and nothing is being recorded. OK and close
    // are not listed.
    std::string out;
    for (const char* id : {"btnSoundPlay", "btnSoundStop", "btnRec", "btnRecStop", "btnPlay", "btnPlayStop", "btnRetry"})
      if (auto b = display->button(id); b && b->visible()) out += (out.empty() ? "" : " ") + std::string(id);
    return out;
  }
  // The index is checked by at(), so asking for a record that was not stored throws. The record
  // must have an emphasis model.
  const std::shared_ptr<platform::Sound>& storedVoice(std::size_t i) const {
    return player->readAloudResultModelList().at(i)->emphasisModel()->recVoice();
  }

  std::shared_ptr<Emphasis> display;
};

}  // namespace

TEST_F(EmphasisTest, TheLimitEndsTheRecordingWithoutKeepingIt) {
  start("1.8");
  speakingtest::TapCount taps;
  // The limit is cut to whole seconds, so 1.8 becomes 1.
  EXPECT_EQ(display->limitTime(), 1);
  EXPECT_EQ(shown(), "btnSoundPlay btnRec");
  press("btnRec");
  EXPECT_TRUE(display->isRecording());
  EXPECT_EQ(shown(), "btnSoundPlay btnRecStop");
  EXPECT_EQ(PronouncePartsTweenManager::target(), display->button("btnRecStop"));
  // 1.5 seconds lies between the cut limit of 1 and the written 1.8, so the recording has ended
  // only if the limit really is 1.
  run(1.5);
  EXPECT_FALSE(display->isRecording());
  EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());
  EXPECT_EQ(shown(), "btnSoundPlay btnPlay btnRetry");
  EXPECT_FALSE(display->button("btnPlay")->isActive()) << "greyed: nothing to play";
  EXPECT_TRUE(display->button("btnRetry")->isActive());
  EXPECT_EQ(display->recVoice(), nullptr);

  // Retry and a recording stopped in time: play back plays the new recording.
  press("btnRetry");
  EXPECT_EQ(shown(), "btnSoundPlay btnRec");
  EXPECT_EQ(taps.count, 2) << "record and retry tap once each";
  press("btnRec");
  // Half a second stays below the one-second limit, so the stop button and not the limit ends this
  // recording.
  run(0.5);
  press("btnRecStop");
  ASSERT_NE(display->recVoice(), nullptr);
  EXPECT_TRUE(display->button("btnPlay")->isActive());
  press("btnPlay");
  EXPECT_TRUE(display->isPlaying());
  EXPECT_EQ(shown(), "btnSoundPlay btnPlayStop btnRetry");
  run(1.5);
  EXPECT_FALSE(display->isPlaying()) << "the half-second recording has ended";
  EXPECT_EQ(shown(), "btnSoundPlay btnPlay btnRetry");

  // A timed-out attempt confirmed with OK stores no recording.
  press("btnRetry");
  press("btnRec");
  // The earlier half-second recording was kept, so the null stored below also shows that retrying
  // does not let an old recording slip into the result.
  run(1.5);
  press("btnOk");
  // Two taps were counted above; record, stop and play make five, and retry, record and OK make
  // eight.
  EXPECT_EQ(taps.count, 8) << "every button taps once per press, OK too";
  ASSERT_EQ(player->readAloudResultModelList().size(), 1u);
  EXPECT_EQ(storedVoice(0), nullptr);
  EXPECT_EQ(player->readAloudResultModelList()[0]->partType(), 3);
  EXPECT_EQ(sent, std::vector<std::string>{"nextLesson"});
  EXPECT_FALSE(display->button("btnOk")->isActive());
}

TEST_F(EmphasisTest, OkWhileRecordingStoresTheRecordingKeptBeforeAndThenStops) {
  start();
  EXPECT_EQ(display->limitTime(), 0) << "no questions: no limit";
  press("btnRec");
  run(4);
  EXPECT_TRUE(display->isRecording()) << "without a limit the recording runs on";
  // OK stores first and stops the recording afterwards. The record therefore gets what was kept
  // before, here nothing, while the display ends up holding the recording just stopped.
  press("btnOk");
  ASSERT_EQ(player->readAloudResultModelList().size(), 1u);
  EXPECT_EQ(storedVoice(0), nullptr) << "nothing was kept on the first attempt";
  EXPECT_FALSE(display->isRecording());
  EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());
  EXPECT_NE(display->recVoice(), nullptr) << "the running recording was stopped after the store";

  // The next part: OK after a stopped recording stores it.
  display->resetUI();
  EXPECT_EQ(display->recVoice(), nullptr) << "a new part keeps nothing of the last";
  display->updateUI(*player->stockLessonQueueData()[0], player->lessonName());
  EXPECT_EQ(shown(), "btnSoundPlay btnRec");
  press("btnRec");
  run(0.5);
  press("btnRecStop");
  auto kept = display->recVoice();
  press("btnOk");
  ASSERT_EQ(player->readAloudResultModelList().size(), 2u);
  // Pointers are compared: the record holds the very sound object that the display kept, not a
  // copy of it.
  EXPECT_EQ(storedVoice(1), kept);
}

TEST_F(EmphasisTest, TheModelVoiceAndAPauseEndARecordingAndKeepIt) {
  // The interruptions capture the fixture and not the display, because start() puts a new display
  // in place for each round.
  struct Case {
    const char* name;
    std::function<void()> interrupt;
    bool modelPlays;
  } cases[] = {
      {"model voice", [this] { press("btnSoundPlay"); }, true},
      {"pause", [this] { display->pause(); }, false},
      {"close", [this] { press("btnClose"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    press("btnRec");
    run(0.5);
    c.interrupt();
    EXPECT_FALSE(display->isRecording());
    EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());
    EXPECT_NE(display->recVoice(), nullptr);
    EXPECT_TRUE(display->button("btnPlay")->isActive());
    EXPECT_EQ(display->isModelPlaying(), c.modelPlays);
    EXPECT_EQ(shown(), std::string(c.modelPlays ? "btnSoundStop" : "btnSoundPlay") + " btnPlay btnRetry");
    // Called in each case, even where nothing was paused, to show that resuming never restarts the
    // recording.
    display->resume();
    run(0.5);
    EXPECT_FALSE(display->isRecording()) << "a stopped recording is never resumed";
    display->dispose();
    // The pointer is cleared so that TearDown does not dispose the display of the last round
    // again.
    display.reset();
    // The close case leaves its dialog open, so the dialog and its layer are cleared before
    // another display starts.
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
  }
}

TEST_F(EmphasisTest, APauseFreezesTheModelVoiceAndItsBlinking) {
  start();
  press("btnSoundPlay");
  EXPECT_EQ(shown(), "btnSoundStop btnRec");
  EXPECT_EQ(PronouncePartsTweenManager::target(), display->button("btnSoundStop"));
  run(1);
  display->pause();
  EXPECT_TRUE(display->isPaused());
  EXPECT_TRUE(PronouncePartsTweenManager::isPaused());
  // The voice lasts two seconds and one has played. Had it run on, it would end during these three
  // seconds; standing still, it has one second left, which the 0.5 and 1 second runs below use up.
  run(3);
  EXPECT_TRUE(display->isModelPlaying()) << "the voice stands while paused";
  display->resume();
  EXPECT_FALSE(PronouncePartsTweenManager::isPaused());
  run(0.5);
  EXPECT_TRUE(display->isModelPlaying());
  run(1);
  EXPECT_FALSE(display->isModelPlaying()) << "the rest of the voice has played";
  EXPECT_EQ(shown(), "btnSoundPlay btnRec");
  EXPECT_FALSE(PronouncePartsTweenManager::isBlink());

  // Record during the model voice silences it first; the stop button ends it at once.
  press("btnSoundPlay");
  press("btnRec");
  EXPECT_FALSE(display->isModelPlaying());
  EXPECT_EQ(shown(), "btnSoundPlay btnRecStop");
  // The recording stopped here is kept, which is why play and retry are still shown after the
  // model voice has been started and stopped again.
  press("btnRecStop");
  press("btnSoundPlay");
  press("btnSoundStop");
  EXPECT_FALSE(display->isModelPlaying());
  EXPECT_EQ(shown(), "btnSoundPlay btnPlay btnRetry");
}

// The emphasis display with the sample art and the sample lesson's emphasis part, a recording kept.
TEST_F(EmphasisTest, Screenshot) {
  // This comes before start() because it unloads the picture group and fills it with the sample
  // files.
  ASSERT_TRUE(loadSampleArt({std::string(kSampleLesson) + "images/emphasis.png"}));
  start();
  const Value part = samplePart(3);
  // The sample part replaces the one shown by start() with no reset between them. The picture
  // count below makes sure that only one picture is left.
  display->updateUI(part, "音読にチャレンジ");
  EXPECT_EQ(display->limitTime(), 30);
  press("btnRec");
  run(0.5);
  press("btnRecStop");
  EXPECT_EQ(shown(), "btnSoundPlay btnPlay btnRetry");
  EXPECT_EQ(display->questionImage()->numChildren(), 1);
  EXPECT_TRUE(screenshot("read_aloud_emphasis_recorded"));
  EXPECT_TRUE(codes.empty());
}
