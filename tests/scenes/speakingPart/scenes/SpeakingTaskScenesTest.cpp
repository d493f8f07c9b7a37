// The announcement and description scenes on the running application: part boards after each
// part and the post at the last one, the measures format's lesson-wide board, single-question
// retries, quitting, the scene's pause dialog, the microphone check and a failed post.
#include <gtest/gtest.h>

#include "SpeakingTaskFixture.h"
#include "dialog/ModalDialog.h"
#include "speech/PronouncingJudgeAgent.h"
#include "speech/SpeakingJudgeAgent.h"
#include "support/speech/ScriptedCapture.h"

using namespace lexoria;
using namespace speakingtasktest;
using Display = ScenePronounceQuestionTimerTypeBaseDisplay;

namespace {

// Runs whole speaking tasks on the headless application and reads the outcome from three places:
// the screens, the requests the scripted server received, and the params handed to the door scene.
// A test registers a lesson document of part type and question count pairs before it enters the
// scene, because the scene is built from that lesson. It then answers questions until the scene's
// current display, player or board reports the expected change. The engine, the server and the
// entered scenes belong to the fixture and live through all cases of one test, so a loop that
// counts exact posts empties the records first.
class Tasks : public SpeakingTaskFixture {
protected:
  // The question display and the part board a task shows for its parts.
  struct Screens {
    std::shared_ptr<Display> display;
    std::shared_ptr<ScenePronounceResultBaseDisplay> board;
  };
  // Works for two scene types only: whatever is not a SceneAnnouncement is taken as a
  // ScenePronounceDescription. The two name their question display differently, but both call the
  // board resultChartDisplay.
  static Screens screensOf(const std::shared_ptr<SceneTimedSpeakingTask>& s) {
    if (auto a = std::dynamic_pointer_cast<SceneAnnouncement>(s)) return {a->opinionDisplay(), a->resultChartDisplay()};
    auto d = std::dynamic_pointer_cast<ScenePronounceDescription>(s);
    return {d->descriptionApproachDisplay(), d->resultChartDisplay()};
  }
  // Uses EXPECT because gtest's fatal ASSERT macros need a function returning void. The caller
  // therefore has to assert the returned pointer itself before using it.
  std::shared_ptr<SceneTimedSpeakingTask> enterLesson(const char* scene, const std::string& id, int kind) {
    auto s = enter<SceneTimedSpeakingTask>(scene, params(id, kind));
    EXPECT_TRUE(s) << id;
    return s;
  }
  // "終了" of the pause question that is open over the board or the display.
  void quitThrough(const std::shared_ptr<PauseModalDialog>& dialog) {
    // A fatal failure here returns from this helper only; the calling test goes on with its next
    // line.
    ASSERT_TRUE(dialog);
    // The button need not be active as soon as the dialog exists, so the tap waits for it.
    ASSERT_TRUE(stepFor(2, [&] { return dialog->buttons().at(0)->isActive(); }));
    tapObject(dialog->buttons().at(0));
    headless->step();
  }
  // Callers dereference doorEntry() only after this has returned true, since it is null until the
  // door is entered.
  bool reachedDoor() {
    return pumpUntil([&] { return doorEntry() != nullptr; }, 400);
  }
};

double now(testsupport::HeadlessEngine& h) { return h.clock().now(); }
// Faded in: visible and opaque.
bool shown(const platform::DisplayObject& o) { return o.visible() && o.alpha() >= 1; }

}  // namespace

// With n parts, boards 1 to n-1 are left by OK and board n by its close button after the post.
// R201604SDSD03 is the shortest case: its only part is also the last, so its first board posts and
// has no OK.
TEST_F(Tasks, PerPartLessonsPostAtTheLastPartBeforeItsBoardAndOnlyEarlierBoardsHaveOk) {
  struct Case {
    const char* scene;
    const char* id;
    int kind;
    // Each pair is the part type the display must report and the number of rows its board must
    // show. The first lesson runs 9, 8, 9, so it crosses the score limit checked below in both
    // directions: only its middle board has a score text.
    std::vector<std::pair<int, int>> parts;
  } cases[] = {{SceneNames::ANNOUNCEMENT, "R201604SCSC02", 14, {{9, 1}, {8, 2}, {9, 1}}},
               {SceneNames::RESPONSE, "R201604SBSB02", 13, {{5, 1}, {7, 1}, {6, 1}}},
               {SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD02", 15, {{10, 1}, {11, 2}, {10, 1}}},
               {SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD03", 15, {{11, 1}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    entered.clear();
    // The previous case ended with one post, and the counts below are exact, so they have to start
    // from zero.
    server.clearRequests();
    lesson(c.id, lessonDocument(c.id, c.parts));
    auto s = enterLesson(c.scene, c.id, c.kind);
    ASSERT_TRUE(s);
    const std::size_t n = c.parts.size();
    for (std::size_t part = 1; part <= n; ++part) {
      SCOPED_TRACE(part);
      auto display = std::dynamic_pointer_cast<Display>(s->nowDisplay());
      ASSERT_TRUE(display);
      EXPECT_EQ(display->partType(), c.parts[part - 1].first);
      // The display is captured before answering, so the wait ends at the moment the scene changes
      // its current display. That may be only the start of the visible fade.
      ASSERT_TRUE(answerUntil(display, [&] { return s->nowDisplay() != display; }));
      auto board = std::dynamic_pointer_cast<ScenePronounceResultBaseDisplay>(s->nowDisplay());
      ASSERT_TRUE(board);
      // The post goes out just before the board comes (its reply may be in already), on the last part only.
      EXPECT_EQ(LoadingIndicator::isShowing() || server.countFor("short_term_lesson/post") > 0, part == n);
      const double start = now(*headless);
      // -1 means not seen yet. Each time is stored on the first frame that meets its condition,
      // and stepping ends once the board is fully shown.
      double hidden = -1, full = -1;
      ASSERT_TRUE(stepFor(1, [&] {
        if (hidden < 0 && !display->visible()) hidden = now(*headless) - start;
        if (full < 0 && shown(*board)) full = now(*headless) - start;
        return full >= 0;
      }));
      EXPECT_NEAR(hidden, 0.25, 0.04) << "the display fades out first";
      // The fades run one after the other: 0.25 out and 0.25 in make 0.5. The tolerance leaves
      // room for time moving in frames.
      EXPECT_NEAR(full, 0.5, 0.04) << "then the board fades in";
      EXPECT_EQ(board->okButton()->visible(), part < n);
      EXPECT_EQ(board->rows().size(), static_cast<std::size_t>(c.parts[part - 1].second));
      // Judged parts show the total; the free answers none.
      EXPECT_EQ(board->scoreText() != nullptr, c.parts[part - 1].first <= 8);
      // For an earlier part the expected count of 0 already holds, so only the last part has a
      // request to wait for.
      ASSERT_TRUE(stepFor(3, [&] { return server.countFor("short_term_lesson/post") == (part == n ? 1u : 0u); }));
      if (part < n) {
        tapObject(board->okButton());
        ASSERT_TRUE(stepFor(1, [&] { return std::dynamic_pointer_cast<Display>(s->nowDisplay()) != nullptr; }));
        // OK moves the player on as well as the screen: after the board of part 1 the player must
        // be at part 2.
        EXPECT_EQ(s->player()->nowPartNo(), static_cast<int>(part) + 1);
      } else {
        auto post = server.requestsFor("short_term_lesson/post").at(0);
        EXPECT_TRUE(post.valid()) << post.problem;
        EXPECT_EQ(post.value("lessonKindId"), std::to_string(c.kind));
        EXPECT_EQ(post.value("courseId"), "3");
        // The reply has to be in before the task is left, because lessonFinished at the door
        // depends on how the post ended.
        ASSERT_TRUE(stepFor(3, [&] { return !LoadingIndicator::isShowing(); }));
        tapObject(board->closeButton());
        headless->step();
        quitThrough(board->pauseDialog());
      }
    }
    ASSERT_TRUE(reachedDoor());
    EXPECT_TRUE(doorEntry()->params["lessonFinished"].asBool());
    EXPECT_EQ(doorEntry()->params["lessonData"].asString(), c.id);
  }
}

// Follows one lesson from its first part over the finish to a retry. The request count has to go
// from 0 between the parts to 1 at the finish and then stay there.
TEST_F(Tasks, MeasuresFormatPostsAtTheFinishAndARetryFromTheBoardPostsNothingAgain) {
  lesson("R201604SDSD01", lessonDocument("R201604SDSD01", {{10, 2}, {11, 1}}));
  auto s = std::dynamic_pointer_cast<ScenePronounceDescription>(
      enterLesson(SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD01", 15));
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->isMeasuresFormat());
  auto display = s->descriptionApproachDisplay();
  // Both parts use the same display object, so a change of nowDisplay() cannot mark the end of
  // part 1; the player's part number does.
  ASSERT_TRUE(answerUntil(display, [&] { return s->player()->nowPartNo() == 2; }));
  // Between parts the display goes at once and fades in again.
  headless->step();
  EXPECT_LT(display->alpha(), 0.2);
  // 0.3 is a little longer than the 0.25 fade, so the alpha must have reached exactly 1.
  stepFor(0.3);
  EXPECT_DOUBLE_EQ(display->alpha(), 1);
  EXPECT_FALSE(s->resultChartDisplay()->visible()) << "no board between parts";
  EXPECT_EQ(server.countFor("short_term_lesson/post"), 0u);

  // The lesson-wide board does not exist until the last part is done, so its pointer serves as the
  // sign of the finish.
  ASSERT_TRUE(answerUntil(display, [&] { return s->bPartResultDisplay() != nullptr; }));
  auto board = s->bPartResultDisplay();
  ASSERT_TRUE(stepFor(3, [&] { return server.countFor("short_term_lesson/post") == 1 && shown(*board); }));
  ASSERT_TRUE(board->layer(1));
  EXPECT_TRUE(board->layer(1)->visible()) << "the board first shows part 1";
  EXPECT_EQ(board->rows(1).size(), 2u);
  EXPECT_EQ(board->scoreText()->text(), " ") << "free answers show no score";
  EXPECT_EQ(s->questionNumberStrip()->boxes().size(), 2u);

  // A retry of question 2 of part 1: the display at once, then the board with part 1 rebuilt.
  auto before = board->layer(1);
  // rows() takes a part number counted from 1, while at() counts from 0. at(1) is therefore
  // question 2, the number expected in the retry data.
  auto row = std::dynamic_pointer_cast<ScenePronounceResultChartTypeBaseParts>(board->rows(1).at(1));
  ASSERT_TRUE(row);
  // 1e6 lies far beyond the chart, so the range function yields the lowest scroll position, which
  // brings the second row's button into reach of a tap.
  board->resultScrollField()->setScrollY(board->resultScrollField()->scrollYInRange(1e6));
  headless->step();
  tapObject(row->retryButton());
  headless->step();
  EXPECT_FALSE(board->visible());
  EXPECT_TRUE(display->visible());
  EXPECT_DOUBLE_EQ(display->alpha(), 1);
  ASSERT_EQ(s->retryData()["questions"].arr().size(), 1u);
  EXPECT_EQ(s->retryData()["questions"][0]["questionNo"].toNumber(), 2);
  // bPartResultDisplay() is already set from the first finish and would end the wait at once. The
  // return of nowDisplay() to the same board marks the end of the retry.
  ASSERT_TRUE(answerUntil(display, [&] { return s->nowDisplay() == board; }));
  ASSERT_TRUE(stepFor(1, [&] { return board->alpha() >= 1 && board->visible(); }));
  EXPECT_NE(board->layer(1), before) << "the retried part is rebuilt";
  EXPECT_TRUE(board->layer(1)->visible());
  // A wrong second post could arrive late, so time has to pass before the count means anything.
  stepFor(2);
  EXPECT_EQ(server.countFor("short_term_lesson/post"), 1u) << "a retry posts nothing again";

  tapObject(board->closeButton());
  quitThrough(board->pauseDialog());
  ASSERT_TRUE(reachedDoor());
  EXPECT_TRUE(doorEntry()->params["lessonFinished"].asBool());
  EXPECT_FALSE(board->closeButton()->isActive());
}

// Two equal parts are needed: the first board then has an OK button, and the task can be left
// inside part 2 with one part already answered.
TEST_F(Tasks, QuittingMidwayPostsNothingAndHandsBackNotFinished) {
  struct Case {
    const char* scene;
    const char* id;
    int kind;
    int type;
    // Chooses the owner of the pause dialog: true sends the pause event to the scene, which opens
    // its own; false taps the display's close button, which opens the display's.
    bool throughScenePause;
  } cases[] = {{SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD04", 15, 10, false},
               {SceneNames::ANNOUNCEMENT, "R201604SCSC04", 14, 9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    entered.clear();
    lesson(c.id, lessonDocument(c.id, {{c.type, 1}, {c.type, 1}}));
    auto s = enterLesson(c.scene, c.id, c.kind);
    ASSERT_TRUE(s);
    auto [display, board] = screensOf(s);
    // The init-capture copies board because C++17 does not let a lambda capture a structured
    // binding by name.
    ASSERT_TRUE(answerUntil(display, [&, b = board] { return s->nowDisplay() == b; }));
    ASSERT_TRUE(stepFor(1, [&, b = board] { return shown(*b); }));
    tapObject(board->okButton());
    ASSERT_TRUE(stepFor(2, [&, d = display] { return d->button("btnOk")->isActive() && shown(*d); }));
    if (c.throughScenePause) {
      s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
      quitThrough(s->_pauseDialog);
    } else {
      tapObject(display->button("btnClose"));
      headless->step();
      quitThrough(display->_pauseDialog);
    }
    ASSERT_TRUE(reachedDoor());
    EXPECT_FALSE(doorEntry()->params["lessonFinished"].asBool());
    EXPECT_EQ(server.countFor("short_term_lesson/post"), 0u);
  }
}

// The pause event must pause the display in all three states; only the dialog depends on the
// state.
TEST_F(Tasks, TheScenesPauseDialogOpensOnlyWithTheMicrophoneOnAndNoDisplayDialogOpen) {
  enum class State { Plain, MicrophoneOff, DisplayDialogOpen };
  struct Case {
    State state;
    bool opens;
  } cases[] = {{State::Plain, true}, {State::MicrophoneOff, false}, {State::DisplayDialogOpen, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    lesson("R201604SDSD05", lessonDocument("R201604SDSD05", {{10, 2}}));
    auto s = std::dynamic_pointer_cast<ScenePronounceDescription>(
        enterLesson(SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD05", 15));
    ASSERT_TRUE(s);
    auto display = s->descriptionApproachDisplay();
    ASSERT_TRUE(stepFor(3, [&] { return display->button("btnOk")->isActive() && shown(*display); }));
    if (c.state == State::MicrophoneOff) Display::micEnable = false;
    if (c.state == State::DisplayDialogOpen) {
      tapObject(display->button("btnClose"));
      headless->step();
      ASSERT_TRUE(display->_pauseDialog);
    }
    // The checks follow without a step in between, so the handler has to pause and open the dialog
    // during the dispatch itself.
    s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
    EXPECT_EQ(s->_pauseDialog != nullptr, c.opens);
    EXPECT_TRUE(display->isPaused());
    // micEnable is static and outlives the scene. Left at false it could keep the dialog shut in
    // the next case, which would then pass for the wrong reason.
    Display::micEnable = true;
    // Calling the close callback directly leaves the task the same way in all three states,
    // whether or not a dialog is open.
    s->displayCallBack(ScenePronounceResultBaseDisplay::TYPE_RESULT_CALL_CLOSE);
    ASSERT_TRUE(pumpUntil([&] { return StoryBoard::getCurrentSceneName() == SceneNames::SPEAKING_PART_DOOR && stackIdle(); }));
  }
}

TEST_F(Tasks, AFailedMicrophoneCheckPostsNothingAndItsRetryEntersTheSceneAfresh) {
  // The capture has to be in place before the scene is entered, because the microphone check runs
  // on entry.
  platform::Microphone::setBackend(std::make_shared<testsupport::speech::ScriptedCapture>(
      std::vector<testsupport::speech::ScriptedCapture::Device>{{"a", true}}));
  lesson("R201604SDSD01", lessonDocument("R201604SDSD01", {{10, 1}}));
  auto s = std::dynamic_pointer_cast<ScenePronounceDescription>(
      enterLesson(SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD01", 15));
  ASSERT_TRUE(s);
  ASSERT_TRUE(stepFor(2, [&] { return speechHost->lastDialog() != nullptr; }));
  EXPECT_FALSE(Display::micEnable);
  // Kept for comparison: after the retry the same scene must hand out a different display, which
  // shows that the task was built anew.
  auto first = s->descriptionApproachDisplay();
  stepFor(2);
  EXPECT_FALSE(first->button("btnOk")->isActive()) << "no question starts behind the dialog";
  EXPECT_EQ(server.countFor("short_term_lesson/post"), 0u);

  speak(std::vector<std::uint8_t>(32000, 0));
  // The capture gets its sound before this push, because button 0 starts the check again.
  speechHost->pushButton(0);
  ASSERT_TRUE(pumpUntil([&] { return s->descriptionApproachDisplay() && s->descriptionApproachDisplay() != first && stackIdle(); }));
  EXPECT_TRUE(Display::micEnable);
  auto display = s->descriptionApproachDisplay();
  ASSERT_TRUE(answerUntil(display, [&] { return s->bPartResultDisplay() != nullptr; }));
  ASSERT_TRUE(stepFor(3, [&] { return server.countFor("short_term_lesson/post") == 1; }));
  auto post = server.requestsFor("short_term_lesson/post").at(0);
  // The lesson id must survive the second entry, which the test makes without passing any params
  // itself.
  EXPECT_NE(post.body.find("<lessonId>R201604SDSD01</lessonId>"), std::string::npos);
}

TEST_F(Tasks, LeavingThroughTheMicrophoneDialogsHomeButtonReturnsTheMicrophone) {
  lesson("R201604SDSD02", lessonDocument("R201604SDSD02", {{10, 1}}));
  auto s = std::dynamic_pointer_cast<ScenePronounceDescription>(
      enterLesson(SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD02", 15));
  ASSERT_TRUE(s);
  auto display = s->descriptionApproachDisplay();
  ASSERT_TRUE(stepFor(5, [&] { return display->button("btnRec")->isActive() && shown(*display); }));
  tapObject(display->button("btnRec"));
  // Recording has to hold a microphone first; otherwise the zero loan count at the end would prove
  // nothing.
  ASSERT_TRUE(stepFor(1, [&] { return SpeakingJudgeAgent::microphonesOnLoan() > 0; }));
  // The microphone is lost as the task goes on: the judges' re-check pauses the scene.
  PronounceJudgeCommon::instance()->judgeAgent()->micReCheck("Microphone muted.");
  EXPECT_TRUE(display->isPaused());
  EXPECT_FALSE(s->_pauseDialog) << "the re-check opens no pause dialog";
  EXPECT_FALSE(Display::micEnable);
  // Button 1 leaves the task, whereas button 0 of the same dialog repeats the check.
  speechHost->pushButton(1);
  // Home (or the login when no course mode is stored): the task is left without its finish.
  ASSERT_TRUE(pumpUntil([&] { return StoryBoard::getCurrentSceneName() != SceneNames::PRONOUNCE_DESCRIPTION && stackIdle(); }));
  EXPECT_FALSE(doorEntry());
  EXPECT_TRUE(Display::micEnable);
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  EXPECT_EQ(server.countFor("short_term_lesson/post"), 0u);
}

TEST_F(Tasks, AFailedPostTakesTheBusyIndicatorDownAndTheTaskIsHandedBackNotFinished) {
  // One part makes the first board the last, so the scripted 500 answers the only post of the
  // lesson.
  server.scriptResultCode("short_term_lesson/post", 500);
  lesson("R201604SDSD03", lessonDocument("R201604SDSD03", {{10, 1}}));
  auto s = std::dynamic_pointer_cast<ScenePronounceDescription>(
      enterLesson(SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD03", 15));
  ASSERT_TRUE(s);
  ASSERT_TRUE(answerUntil(s->descriptionApproachDisplay(), [&] { return s->nowDisplay() == s->resultChartDisplay(); }));
  ASSERT_TRUE(stepFor(3, [&] { return server.countFor("short_term_lesson/post") == 1 && !LoadingIndicator::isShowing(); }));
  // Keeps stepping so that an indicator raised again after the failure would be noticed.
  stepFor(0.5);
  EXPECT_FALSE(LoadingIndicator::isShowing());
  s->displayCallBack(ScenePronounceResultBaseDisplay::TYPE_RESULT_CALL_CLOSE);
  ASSERT_TRUE(reachedDoor());
  // Every question was answered, yet the failed post alone keeps the lesson from counting as
  // finished.
  EXPECT_FALSE(doorEntry()->params["lessonFinished"].asBool());
}

TEST_F(Tasks, DescriptionFadesOnlyItsFirstPartInAndAPauseDuringTheBoardsFadeOutPausesTheBoard) {
  lesson("R201604SDSD06", lessonDocument("R201604SDSD06", {{10, 1}, {10, 1}}));
  // Goes to the scene directly and stops pumping once the display exists, so that the clock is
  // read at the start of the fade.
  StoryBoard::gotoScene(Value(SceneNames::PRONOUNCE_DESCRIPTION),
                        Value::object({{"time", 0}, {"params", params("R201604SDSD06", 15)}}));
  std::shared_ptr<ScenePronounceDescription> s;
  ASSERT_TRUE(pumpUntil([&] { return (s = currentDescription()) && s->descriptionApproachDisplay(); }));
  auto display = s->descriptionApproachDisplay();
  const double start = now(*headless);
  ASSERT_TRUE(stepFor(1, [&] { return shown(*display); }));
  // No board has to fade out before the first part, so it takes 0.25 rather than the 0.5 of a full
  // change.
  EXPECT_NEAR(now(*headless) - start, 0.25, 0.04) << "the first part only fades in";
  auto board = s->resultChartDisplay();
  ASSERT_TRUE(answerUntil(display, [&] { return s->nowDisplay() == board; }));
  ASSERT_TRUE(stepFor(1, [&] { return shown(*board); }));

  tapObject(board->okButton());
  // 0.1 falls inside the 0.25 fade-out: the board is still visible although its OK has been
  // tapped.
  stepFor(0.1);
  ASSERT_TRUE(board->visible());
  s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  EXPECT_TRUE(board->isPaused()) << "the board, still visible, is the one paused";
  EXPECT_FALSE(display->isPaused());
  s->_pauseDialog->dismiss();
  // No dialog button is tapped here, so the test empties the scene's pointer itself before it
  // sends the resume event.
  s->_pauseDialog.reset();
  s->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  EXPECT_FALSE(board->isPaused());
  // The interrupted change must still run to its end after the resume.
  ASSERT_TRUE(stepFor(1, [&] { return display->alpha() >= 1 && !board->visible(); }));
}
