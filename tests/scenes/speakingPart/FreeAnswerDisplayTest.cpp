// The free-answer displays of the opinion and description parts: recording with its time limit,
// playback, retry, what OK writes into the record (the two displays differ while recording),
// the speech count, and a retried question.
#include "SpeakingScreenFixture.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "dialog/ModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerDescription.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/data/Json.h"
#include "scenes/speakingPart/timedTasks/AnnouncementOpinionDisplay.h"
#include "scenes/speakingPart/timedTasks/DescriptionApproachDisplay.h"
#include "speech/SpeakingJudgeAgent.h"

using namespace lexoria;
using platform::Value;
using Display = ScenePronounceQuestionTimerTypeBaseDisplay;

namespace {

// Presses the displays' buttons on a stepped engine with a fake microphone, then compares the
// records and the messages sent to the owner. The start helper builds a fresh player and display
// from a two-question document and runs past the start sounds, so a test begins with the record
// button ready. Several tests run the same presses on the opinion and the description display in
// turn, with the expected difference written as a function of the loop's flag. Static parts such
// as the microphone backend and the dialogs are reset after each test.
constexpr const char* kId = "R201604SDSD01";

class FreeAnswerTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    addDisplayPictures();
    // Two sounds of 0.2 s take 0.4 s, which the 0.6 s run in start covers.
    sound("questions_a_sp", 0.2);
    sound("questions_b", 0.2);
    // Three seconds of a quiet tone on the microphone, over and over.
    std::vector<float> samples(16000 * 3);
    // The sign flips every 20 samples: samples 0 to 19 are -0.1, 20 to 39 are 0.1. One period is
    // 40 samples, a square wave of 400 Hz at 16000 samples a second.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 0.1f : -0.1f;
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(samples));
    scheduler = std::make_shared<PausableJuggler>();
    // The scheduler gets its time from the engine's juggler; without this the display's timers
    // would stand still.
    engine.juggler().add(scheduler);
    Display::micEnable = true;
  }
  void TearDown() override {
    // The display goes first, while the judge, microphone and dialog layer it may use are still in
    // place. Tests that end their display themselves reset the pointer, so it is not disposed
    // twice.
    if (display) display->dispose();
    PronouncePartsTweenManager::stopBlinkAnimation();
    PronounceJudgeCommon::dispose();
    SpeakingJudgeAgent::forTest_reset();
    platform::Microphone::setBackend(nullptr);
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
    SpeakingScreenTest::TearDown();
  }
  // The times string is pasted in as raw JSON, so it must be a valid value such as 1 or 0. It
  // applies to question 1 only; question 2 has no time at all.
  static Value doc(int partType, const std::string& times) {
    // One part of two questions with the given answer times (JSON values), no preparation.
    return platform::parseJson(R"({"lessonMeta": {"lessonId": ")" + std::string(kId) + R"(", "lessonName": "Describe"},
        "lessonData": {"parts": [{"partNo": 1, "partType": )" + std::to_string(partType) +
                               R"(, "timerPopupType": 3, "questions": [
          {"questionNo": 1, "preTime": 0, "hintTxt": "Hint one", "addInfo": "Info one", "qPart": {"text": "One"},
           "question": {"time": )" + times + R"(}},
          {"questionNo": 2, "preTime": 0, "qPart": {"text": "Two"}, "question": {}}]}]}})")
        .value;
  }
  template <class D>
  void start(int partType, const std::string& time = "0") {
    player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(doc(partType, time), kId, {});
    // The queue has to exist before next() moves to its first part, and both come before the
    // display reads the part from the player.
    player->createQue(1);
    player->next();
    display = Display::create<D>(scheduler, [this](const std::string& t) { sent.push_back(t); }, player);
    engine.stage().addChild(display);
    display->updateUI(*player->stockLessonQueueData()[0], "Describe");
    run(0.6);  // the start sounds, no preparation
  }
  void press(const char* id) {
    auto b = display->button(id);
    // A missing, hidden or inactive button fails the test and no tap is made. The assertion
    // returns from this helper only, so the test itself runs on.
    ASSERT_TRUE(b && b->visible() && b->isActive()) << id;
    tapOn(*b);
  }
  std::shared_ptr<Display> display;
  std::shared_ptr<LessonDataPlayerTimedSpeaking> player;
  std::shared_ptr<PausableJuggler> scheduler;
  testsupport::ScopedFakeAssets assets;
  // The messages of the display in the order sent; tests compare the whole sequence.
  std::vector<std::string> sent;
};

}  // namespace

TEST_F(FreeAnswerTest, TheLimitStopsTheRecordingAndPlayWaitsForRetry) {
  // With a limit of 1 s, the run of 1.5 s below passes the end of the recording without a press on
  // stop.
  start<AnnouncementOpinionDisplay>(9, "1");
  EXPECT_TRUE(display->button("btnRec")->isActive()) << "active after the preparation";
  press("btnRec");
  EXPECT_TRUE(display->button("btnRecStop")->visible());
  run(1.5);
  auto play = display->button("btnPlay");
  EXPECT_TRUE(play->visible());
  EXPECT_FALSE(play->isActive());
  EXPECT_TRUE(display->button("btnRetry")->visible());
  // The cast is unchecked and holds because start has just created this very type.
  auto opinion = std::static_pointer_cast<AnnouncementOpinionDisplay>(display);
  EXPECT_NE(opinion->recordedVoice(), nullptr);
  press("btnRetry");
  press("btnRec");
  press("btnRecStop");
  EXPECT_TRUE(display->button("btnPlay")->isActive()) << "retry made play active again";

  // Question 2 has no time: the recording runs until stopped.
  press("btnOk");
  run(0.6);
  press("btnRec");
  // Three seconds are well past the limit of question 1, so a limit carried over from it would
  // show here.
  run(3);
  EXPECT_TRUE(display->button("btnRecStop")->visible());
  press("btnRecStop");
  press("btnOk");
  // Each OK sends "next"; the OK of the last question adds "finish" and "nextLesson".
  EXPECT_EQ(sent, (std::vector<std::string>{"next", "next", "finish", "nextLesson"}));
  ASSERT_EQ(player->resultModelList().size(), 1u);
  const auto& records = *player->resultModelList()[0]->resultChartTypeModellist();
  ASSERT_EQ(records.size(), 2u);
  for (const auto& r : records) {
    EXPECT_NE(r->recVoice(), nullptr);
    // These answers are recorded without being judged, so the confidence stays at -1.
    EXPECT_EQ(r->confidense(), -1);
    EXPECT_EQ(r->speechNum(), 0);
  }
}

TEST_F(FreeAnswerTest, WhatOkWritesDiffersWhileRecording) {
  for (bool description : {false, true}) {
    SCOPED_TRACE(description ? "description" : "opinion");
    sent.clear();
    if (description)
      start<DescriptionApproachDisplay>(10);
    else
      start<AnnouncementOpinionDisplay>(9);
    // Question 1: OK without any recording.
    press("btnOk");
    run(0.6);
    // Question 2: OK while the first recording runs.
    press("btnRec");
    run(0.5);
    press("btnOk");
    const auto& records = *player->resultModelList().at(0)->resultChartTypeModellist();
    // Both questions get a record, including the one that was passed over without recording.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->recVoice(), nullptr);
    EXPECT_EQ(records[1]->recVoice() != nullptr, description)
        << "the opinion keeps the recording kept before, the description the running one";
    // The description counts the press on record; the opinion leaves the count at 0.
    EXPECT_EQ(records[1]->speechNum(), description ? 1 : 0);
    // OK in the middle of a recording must also switch the microphone off.
    EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());
    // The next pass overwrites the pointer in start, so the old display is ended first.
    display->dispose();
    display.reset();
  }
}

TEST_F(FreeAnswerTest, RetryThenOkWithoutANewRecordingAndTheSpeechCount) {
  for (bool description : {false, true}) {
    SCOPED_TRACE(description ? "description" : "opinion");
    if (description)
      start<DescriptionApproachDisplay>(11);
    else
      start<AnnouncementOpinionDisplay>(9);
    press("btnRec");
    run(0.5);
    press("btnRecStop");
    press("btnRetry");
    press("btnOk");
    // Question 2 is still to come, so the record is read from the display's own list and not from
    // the player's finished parts.
    auto& list = *display->resultChartTypeModellist();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->recVoice() != nullptr, !description) << "retry drops the description's recording";
    // Retry drops the recording but not the count, so the description still reports 1.
    EXPECT_EQ(list[0]->speechNum(), description ? 1 : 0);
    display->dispose();
    display.reset();
  }

  // The description counts every record press, also those undone by retry.
  start<DescriptionApproachDisplay>(10);
  for (int i = 0; i < 3; ++i) {
    press("btnRec");
    run(0.2);
    press("btnRecStop");
    press("btnRetry");
  }
  EXPECT_EQ(std::static_pointer_cast<DescriptionApproachDisplay>(display)->speakingNum(), 3);
  EXPECT_EQ(std::static_pointer_cast<DescriptionApproachDisplay>(display)->hintText()->text(), "Hint one");
}

TEST_F(FreeAnswerTest, ARetriedQuestionOnlyReplacesItsRecording) {
  start<AnnouncementOpinionDisplay>(9);
  press("btnRec");
  run(0.5);
  press("btnRecStop");
  press("btnOk");
  run(0.6);
  press("btnOk");
  ASSERT_EQ(player->resultModelList().size(), 1u);
  // The part is held on to, so the checks after the retry look at the same records and can tell a
  // replacement from an addition.
  auto part = player->resultModelList()[0];
  // Question 1 must have a recording here, or finding none after the retry would mean nothing.
  ASSERT_NE((*part->resultChartTypeModellist())[0]->recVoice(), nullptr);

  // The board retries question 1; OK without recording leaves it with none.
  sent.clear();
  display->resetUI();
  Value retry = *player->stockLessonQueueData()[0];
  // With a single question in the part, one OK ends the retry.
  Value only = Value::array({retry["questions"][0]});
  retry.set("questions", only);
  display->retryUpdate(retry, "Describe");
  run(0.6);
  press("btnOk");
  // A retry ends with "result_retry_next" where a normal part ends with "nextLesson".
  EXPECT_EQ(sent, (std::vector<std::string>{"next", "finish", "result_retry_next"}));
  EXPECT_EQ(player->resultModelList().size(), 1u) << "no record is added";
  EXPECT_EQ(part->resultChartTypeModellist()->size(), 2u);
  EXPECT_EQ((*part->resultChartTypeModellist())[0]->recVoice(), nullptr);
}

// For the screens tour: a question of the sample description lesson, recorded once.
TEST_F(FreeAnswerTest, Screenshot) {
  ResourcesSplitSpriteManager::reset();
  ASSERT_TRUE(loadRealAssets({"contents_SD/201604/rookie/lesson_01/images/question.png"}));
  // The sounds are registered again after the reset above, before the display needs them.
  sound("questions_a_sp", 0.2);
  sound("questions_b", 0.2);
  sound("se_tapped", 0.1);
  Value d = platform::parseJson(speakingtest::readFile(std::string(LEXORIA_SOURCE_DIR) +
      "/resources/Lexoria-QV-resources/contents_root/contents_SD/201604/rookie/lesson_01/data.json")).value;
  player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerDescription>(d, kId, {});
  player->createQue(1);
  player->next();
  // No popup and no preparation, so that the picture shows with its record button at once.
  Value part = *player->stockLessonQueueData()[0];
  part.set("timerPopupType", 3);
  Value questions = part["questions"];
  Value first = questions[0];
  first.set("preTime", 0);
  // The sample part is cut down to its first question, with the preparation time set to 0.
  part.set("questions", Value::array({first}));
  display = Display::create<DescriptionApproachDisplay>(scheduler, [](const std::string&) {}, player);
  engine.stage().addChild(display);
  display->updateUI(part, player->lessonName());
  run(0.6);
  press("btnRec");
  run(1);
  press("btnRecStop");
  EXPECT_TRUE(screenshot("60_04_description_recorded"));
}
