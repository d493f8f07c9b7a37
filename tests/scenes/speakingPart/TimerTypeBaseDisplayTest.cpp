// The timed question display base: start popups by type, the start sounds, the microphone gate,
// the preparation bar, the bottom buttons, parts without questions or popup type, and a pause
// behind the display's own dialog.
#include "SpeakingScreenFixture.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "dialog/ModalDialog.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "platform/data/Json.h"

using namespace lexoria;
using platform::Value;
using Display = ScenePronounceQuestionTimerTypeBaseDisplay;

namespace {

// The base with its hooks logged; the answer phase is a next() at the end of the preparation.
class LoggedDisplay : public Display {
public:
  using Display::Display;
  // Records the hook calls in order as short words such as "show 1", "begin", "prepared" and
  // "end". Most tests compare the whole list, so an extra or a missing call fails them too.
  std::vector<std::string> log;
  // When false, the display stays on the question once its preparation is over, which lets a test
  // look at the bar or take a picture.
  bool autoNext = true;
  void next() { _questionController->next(); }

protected:
  // The question area of the concrete displays, clear of the bottom buttons.
  Value scrollAreaList() override { return Value::array({questionAreaEntry(1880, 480, 1104, 620)}); }
  // The base runs first, so the question is already on the screen when its entry is logged.
  void questionUpDateUI(const Value& q) override {
    Display::questionUpDateUI(q);
    log.push_back("show " + q["questionNo"].toString());
  }
  void questionStart() override {
    // Logged before the base runs, so "begin" still comes ahead of "prepared" if a preparation of
    // zero seconds ends within the call.
    log.push_back("begin");
    Display::questionStart();
  }
  // Replaces the base's step without calling it. There is no answer phase here, and the controller
  // moves straight on to the next question or, after the last one, to the end.
  void finishTimer() override {
    log.push_back("prepared");
    if (autoNext) _questionController->next();
  }
  void callBackFinish() override {
    Display::callBackFinish();
    log.push_back("end");
  }
};

// Drives the display through a whole part with generated questions. The lengths of the two start
// sounds, 1.0 and 0.4 seconds, set the waiting times used in the tests.
class BaseDisplayTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    // The pictures and sounds have to be registered before the display is created, because it
    // looks them up by name.
    addDisplayPictures();
    sound("questions_a_sp", 1.0);
    sound("questions_b", 0.4);
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("common_dialog_closebutton", 96, 96, 0xFFFB7765);
    // The display's time runs on a scheduler of its own inside the engine's juggler. Stepping the
    // engine moves it, and a test can pause it without stopping the engine.
    scheduler = std::make_shared<PausableJuggler>();
    engine.juggler().add(scheduler);
    display = Display::create<LoggedDisplay>(scheduler, [this](const std::string& t) { sent.push_back(t); });
    engine.stage().addChild(display);
    // The flag is static and outlives the display, so it is set here and again in TearDown.
    // Otherwise the test that closes the microphone would affect the ones after it.
    Display::micEnable = true;
  }
  void TearDown() override {
    Display::micEnable = true;
    // The display is disposed while the assets and the mixer are still connected. The base
    // TearDown, which takes them away, therefore comes last.
    display->dispose();
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
    SpeakingScreenTest::TearDown();
  }
  static Value part(int popupType, const std::string& questions, int partType = 8) {
    Value p = platform::parseJson(R"({"partNo": 2, "partType": )" + std::to_string(partType) +
                                  R"(, "questions": )" + questions + "}")
                  .value;
    // A negative type leaves the key out altogether, which is how a part without a popup type is
    // tested.
    if (popupType >= 0) p.set("timerPopupType", popupType);
    return p;
  }
  // Builds the question list as JSON. For example, questions({2}, 4) gives one question numbered 2
  // with 4 seconds of preparation and 20 seconds to answer.
  static std::string questions(std::initializer_list<int> numbers, int preTime = 0) {
    std::string s = "[";
    for (int n : numbers) {
      if (s.size() > 1) s += ",";
      s += R"({"questionNo": )" + std::to_string(n) + R"(, "preTime": )" + std::to_string(preTime) +
           R"(, "qDirectiveText": "Question )" + std::to_string(n) +
           R"(", "qPart": {"text": "Say it."}, "question": {"time": 20}})";
    }
    return s + "]";
  }
  // Presses the popup's start button when one shows.
  bool startPopup() {
    if (!display->lessonStartPopup()) return false;
    engine.tap(1370, 797);
    engine.step();
    return true;
  }

  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<PausableJuggler> scheduler;
  std::shared_ptr<LoggedDisplay> display;
  std::vector<std::string> sent;
};

}  // namespace

TEST_F(BaseDisplayTest, PopupsByTypeAndTheStartSoundsOfQuestionOne) {
  struct Case {
    int popupType;
    std::vector<bool> popups;  // before questions 1, 2, 3
  };
  // Type 1 shows a popup before question 1 only, type 2 before each question and type 3 before
  // none. A missing type and the unknown 7 both fall back to 3.
  const Case cases[] = {{1, {true, false, false}}, {2, {true, true, true}}, {3, {false, false, false}},
                        {-1, {false, false, false}}, {7, {false, false, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.popupType);
    display->resetUI();
    display->log.clear();
    display->updateUI(part(c.popupType, questions({1, 2, 3})), "Shop talk");
    EXPECT_EQ(display->timerPopupType(), c.popupType >= 1 && c.popupType <= 3 ? c.popupType : 3);
    for (int q = 0; q < 3; ++q) {
      engine.step();
      EXPECT_EQ(startPopup(), c.popups[static_cast<std::size_t>(q)]) << "question " << q + 1;
      if (q == 0) {
        // "questions_a_sp" (1 s) before the content, then "questions_b" (0.4 s) before the preparation.
        run(0.9);
        EXPECT_EQ(display->log, std::vector<std::string>{}) << "the content waits for the first sound";
        EXPECT_EQ(display->messageText()->text(), " ");
      }
      // Together with the 0.9 seconds above this makes 2.5, past the 1.4 seconds that both sounds
      // of question 1 take. For later questions it covers the 0.4 seconds of the second sound.
      run(1.6);
    }
    EXPECT_EQ(display->log, (std::vector<std::string>{"show 1", "begin", "prepared", "show 2", "begin", "prepared",
                                                       "show 3", "begin", "prepared", "end"}));
  }
  EXPECT_EQ(display->titleText()->text(), "Shop talk");
}

TEST_F(BaseDisplayTest, ARetriedThirdQuestionHasNoPopupAndOnlyTheSecondSound) {
  // The question's number decides, not its place in the list: 3 is the only question here, yet
  // type 1 shows no popup and the first sound is left out.
  display->retryUpdate(part(1, questions({3})), "Shop talk");
  EXPECT_TRUE(display->questionRetryFlg());
  engine.step();
  EXPECT_FALSE(display->lessonStartPopup());
  EXPECT_EQ(display->log, std::vector<std::string>{"show 3"}) << "shown at once";
  run(0.5);
  EXPECT_EQ(display->log, (std::vector<std::string>{"show 3", "begin", "prepared", "end"}));

  // Retrying question 1 shows the popup and both sounds.
  display->resetUI();
  display->log.clear();
  display->retryUpdate(part(1, questions({1})), "Shop talk");
  engine.step();
  EXPECT_TRUE(startPopup());
  run(0.9);
  EXPECT_TRUE(display->log.empty());
  // The two runs add up to 1.5 seconds, just past the 1.4 seconds of both sounds.
  run(0.6);
  EXPECT_EQ(display->log, (std::vector<std::string>{"show 1", "begin", "prepared", "end"}));
}

TEST_F(BaseDisplayTest, AStoppedStartSoundOrAClosedMicrophoneStartsNothing) {
  display->updateUI(part(3, questions({2})), "Shop talk");
  EXPECT_EQ(display->log, std::vector<std::string>{"show 2"});
  // Cuts off the second sound, whose normal end would start the preparation. Being stopped must
  // not count as that end, or leaving a question would set its timer going.
  SoundManager::stopSpeech();
  run(2);
  EXPECT_EQ(display->log, std::vector<std::string>{"show 2"}) << "the preparation never starts";

  display->resetUI();
  display->log.clear();
  // Type 2 would normally put up a popup before question 1. With the microphone closed the update
  // stops before the popup, the question text and the sounds.
  Display::micEnable = false;
  display->updateUI(part(2, questions({1})), "Shop talk");
  run(2);
  EXPECT_TRUE(display->log.empty());
  EXPECT_FALSE(display->lessonStartPopup());
  EXPECT_EQ(display->messageText()->text(), " ");
  EXPECT_EQ(display->displayQuestionArea()->questionTextField()->text(), "");
  EXPECT_EQ(mixer->activeChannels(), 0u) << "no sound";
}

TEST_F(BaseDisplayTest, PopupTimeLinesAndThePreparationBar) {
  // Description parts have no time limit line.
  for (int type : {10, 11, 8}) {
    display->resetUI();
    display->updateUI(part(2, questions({1}, 4), type), "Describe");
    ASSERT_TRUE(display->lessonStartPopup());
    // The questions carry a time of 20 seconds for all three types, so it is the part type that
    // removes the limit line for 10 and 11. Type 8 comes last, and its popup is the one started
    // further down.
    EXPECT_EQ(display->lessonStartPopup()->limitTimeText() != nullptr, type == 8) << type;
    EXPECT_EQ(display->lessonStartPopup()->preTimeText()->text(), "準備時間は4秒");
  }
  // Preparation of 4 s: the bar sinks with the time left.
  display->autoNext = false;
  display->log.clear();
  EXPECT_TRUE(startPopup());
  // Both sounds end at 1.4 seconds, so the preparation has only just begun at 1.5.
  run(1.5);
  ASSERT_EQ(display->log, (std::vector<std::string>{"show 1", "begin"}));
  run(1.0);
  const double left = display->lessonTimer()->remainingTime();
  // After another second about 2.9 of the 4 seconds are left, which puts the bar near 2.9 / 4 *
  // 500 = 362 points. The tolerance of 7.5 points equals 0.06 seconds, slightly more than one step
  // of the clock.
  EXPECT_NEAR(display->preTimeLimitBar()->height(), left / 4 * 500, 500.0 / 4 * 0.06);
  EXPECT_GT(display->preTimeLimitBar()->height(), 250);
  // Three more seconds outlast the roughly 2.9 that are left, so the preparation ends and the bar
  // is hidden.
  run(3);
  EXPECT_EQ(display->log.back(), "prepared");
  EXPECT_FALSE(display->preTimeLimitBar()->visible());

  // No preparation: the bar goes at once.
  display->resetUI();
  display->log.clear();
  display->updateUI(part(3, questions({2}, 0)), "Shop talk");
  // Question 2 has only the 0.4-second sound, so half a second is enough to reach the end of an
  // empty preparation.
  run(0.5);
  EXPECT_EQ(display->log, (std::vector<std::string>{"show 2", "begin", "prepared"}));
  EXPECT_EQ(display->preTimeLimitBar()->height(), 0);
  EXPECT_FALSE(display->preTimeLimitBar()->visible());
}

TEST_F(BaseDisplayTest, APartWithoutQuestionsEndsAtOnceAndTheEndButtonQuits) {
  // Type 1 would ask for a popup, but with no question to show the display goes straight to its
  // finish with an empty result list.
  display->updateUI(part(1, "[]"), "Shop talk");
  EXPECT_EQ(display->log, std::vector<std::string>{"end"});
  EXPECT_TRUE(display->resultChartTypeModellist()->empty());

  display->resetUI();
  display->updateUI(part(1, questions({1})), "Shop talk");
  ASSERT_TRUE(display->lessonStartPopup());
  // Presses the popup's other button, which closes the popup and sends "callClose" to the scene
  // without logging a question.
  engine.tap(836, 797);
  EXPECT_EQ(sent, std::vector<std::string>{"callClose"});
  EXPECT_FALSE(display->lessonStartPopup());
  EXPECT_EQ(display->messageText()->text(), " ") << "no question was shown";

  // A missing part opens the error dialog and starts nothing.
  display->updateUI(Value(), "Shop talk");
  EXPECT_EQ(codes, std::vector<std::string>{"QV01E-0005-0001"});
}

TEST_F(BaseDisplayTest, BottomButtonsAndAPauseBehindTheDisplaysOwnDialog) {
  // Lists the ids of the visible buttons in a fixed order, so one string comparison also catches a
  // button that should be hidden.
  auto visible = [&] {
    std::string v;
    for (const char* id : {"btnRec", "btnRecStop", "btnPlay", "btnPlayStop", "btnRetry"})
      if (display->button(id)->visible()) v += std::string(v.empty() ? "" : " ") + id;
    return v;
  };
  speakingtest::TapCount taps;
  EXPECT_EQ(visible(), "btnRec");
  EXPECT_FALSE(display->button("btnRec")->isActive()) << "a subclass activates it after the preparation";
  // Stands in for the subclass. Until this call the record button is visible but a tap on it would
  // do nothing.
  display->button("btnRec")->activate();
  tapOn(*display->button("btnRec"));
  EXPECT_EQ(visible(), "btnRecStop");
  tapOn(*display->button("btnRecStop"));
  // Stopping the recording opens both playback and retry. Retry stays visible during playback,
  // while play and stop swap places.
  EXPECT_EQ(visible(), "btnPlay btnRetry");
  tapOn(*display->button("btnPlay"));
  EXPECT_EQ(visible(), "btnPlayStop btnRetry");
  tapOn(*display->button("btnPlayStop"));
  EXPECT_EQ(taps.count, 0) << "the recording slot's buttons are silent";
  tapOn(*display->button("btnRetry"));
  // Retry puts the slot back to recording and hides and deactivates itself, as there is no
  // recording to replace any more.
  EXPECT_EQ(visible(), "btnRec");
  EXPECT_FALSE(display->button("btnRetry")->isActive());
  EXPECT_EQ(taps.count, 1) << "retry taps once";

  // The scene pauses while the display's quit dialog is up; "つづける" leaves nothing stopped.
  tapOn(*display->button("btnClose"));
  EXPECT_EQ(taps.count, 2);
  ASSERT_TRUE(display->_pauseDialog);
  // The test plays the scene's part and pauses both the display and the scheduler while the dialog
  // is open.
  display->pause();
  scheduler->pause();
  run(0.5);
  // The second button is the one that continues. Its event is sent directly, so the test does not
  // depend on where the dialog places it.
  display->_pauseDialog->buttons()[1]->dispatchEventWith("triggered", true);
  EXPECT_FALSE(display->_pauseDialog);
  display->resume();
  EXPECT_FALSE(display->isPaused());
  // The test paused the scheduler itself but only resumes the display, so closing the dialog and
  // resuming must between them set the scheduler going again.
  EXPECT_FALSE(scheduler->isPaused());
}

// For the screens tour: a question of the sample announcement lesson during its preparation.
TEST_F(BaseDisplayTest, Screenshot) {
  // The display from SetUp was built with the plain pictures, so it is disposed and a new one is
  // created after the real assets have loaded. The scheduler is kept, and TearDown disposes the
  // new display.
  display->dispose();
  ResourcesSplitSpriteManager::reset();
  ASSERT_TRUE(loadRealAssets({"contents_SC/201604/rookie/lesson_01/images/question.png"}));
  // The reset also threw away the sounds registered earlier, so they are added again, shortened to
  // 0.2 seconds each.
  sound("questions_a_sp", 0.2);
  sound("questions_b", 0.2);
  sound("se_tapped", 0.1);
  display = Display::create<LoggedDisplay>(scheduler, [](const std::string&) {});
  // Without this the display would leave the question as soon as its preparation ended, and the
  // second picture could miss it.
  display->autoNext = false;
  engine.stage().addChild(display);
  Value p = platform::parseJson(speakingtest::readFile(std::string(LEXORIA_SOURCE_DIR) +
      "/resources/Lexoria-QV-resources/contents_root/contents_SC/201604/rookie/lesson_01/data.json")).value;
  display->updateUI(p["lessonData"]["parts"][0], p["lessonMeta"]["lessonName"].asString());
  ASSERT_TRUE(display->lessonStartPopup());
  EXPECT_TRUE(screenshot("60_02_start_popup_on_question"));
  startPopup();
  // The two sounds take 0.4 seconds, so the picture is taken well after they are over.
  run(3);
  EXPECT_TRUE(screenshot("60_03_question_preparation"));
}
