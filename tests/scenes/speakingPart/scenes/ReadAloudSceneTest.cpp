// The read-aloud scene on the running application: the pull-down at every change of part type,
// the check-up, quitting with and without a post, the measures format's one post before its
// result display, the pause question's conditions, the fades, a failed post, the microphone
// going back on every way out, and the sample lesson from the speaking-part door and back.
#include <gtest/gtest.h>

#include "SpeakingTaskFixture.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "config/LessonResults.h"
#include "dialog/HelpDialog.h"
#include "home/shortTerm/SceneSpeakingPartDoor.h"
#include "scenes/speakingPart/readAloud/ScenePronounceReadAloud.h"
#include "speech/SpeakingJudgeAgent.h"

using namespace lexoria;
using namespace speakingtasktest;

namespace {

using Part = ReadAloudConstructionDisplay;

// A read-aloud document of one part per type, numbered 1 to n; a construction part has its
// check-up part of the same number.
std::string readAloudDocument(const std::string& id, const std::vector<int>& types) {
  // Collects the part objects joined by commas. The construction entry and its check-up share one
  // number, so types {1, 3} give three objects: number 1 type 1, number 1 type 2, number 2 type 3.
  std::string parts;
  int n = 0;
  auto add = [&](const std::string& p) { parts += (parts.empty() ? "" : ",") + p; };
  for (int type : types) {
    const std::string number = std::to_string(++n);
    // The shared start of a part ends right after the partType key, so each branch below has to
    // append the type's value and close the object itself.
    const std::string head = R"({"displayNum":)" + number + R"(,"directiveText":"Part )" + number + R"(","partType":)";
    if (type == 1) {
      add(head + "1}");
      add(head + "2}");
    } else if (type == 3) {
      add(head + R"(3,"questions":[{"questionNo":1,"question":{"time":5}}]})");
    } else {
      // Any type other than 1 and 3 takes this branch and gets one question of two phrases. The
      // type number is written through unchanged, so a new type in a test needs a branch here if
      // its questions look different.
      add(head + std::to_string(type) + R"(,"questions":[{"questionNo":1,"question":{"grammarFile":"g.gramx",
          "phrases":[{"phrase":"Hello","pointType":1},{"phrase":"world.","pointType":0}]}}]})");
    }
  }
  return R"({"lessonMeta":{"lessonId":")" + id + R"(","lessonName":"音読のテスト","questionOrder":1},
    "lessonData":{"parts":[)" + parts + "]}}";
}

// A null pointer counts as not shown. A display in the middle of a fade fails the alpha test, so
// waiting on this means waiting for the fade to end and for touches to be accepted, not just for
// the display to appear.
bool shown(const platform::DisplayObjectPtr& o) { return o && o->visible() && o->alpha() >= 1 && o->touchable(); }

// Drives the scene through its buttons as a user would. Helpers that tap OK or quit return one
// frame later, before the fade has run, so a test calls settledOn again before it looks at the
// next display.
class ReadAloud : public SpeakingTaskFixture {
protected:
  // The base SetUp has to run first, because it prepares the resources folder this one copies
  // into. It brings only the SB, SC and SD contents, so the read-aloud contents are added here
  // along with the scene's registration.
  void SetUp() override {
    SpeakingTaskFixture::SetUp();
    const auto sample = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    std::filesystem::copy(sample / "contents_SA", resources / "contents_root" / "contents_SA",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ScenePronounceReadAloud::registerClass();
  }

  // Stores the document under the id and enters with lesson kind 12, the value a post later
  // carries as lessonKindId. The scene is returned with its first display possibly still fading in
  // and the pull-down untouched. The id matters too: R201604SASA01 runs in the measures format,
  // while SASA02 to SASA04 do not.
  std::shared_ptr<ScenePronounceReadAloud> enterLesson(const std::string& id, const std::vector<int>& types) {
    lesson(id, readAloudDocument(id, types));
    return enter<ScenePronounceReadAloud>(SceneNames::PRONOUNCE_READ_ALOUD, params(id, 12));
  }
  // Entered and its first part faded in, the pull-down closed again unless it is to stay; null
  // when the scene does not get there.
  std::shared_ptr<ScenePronounceReadAloud> enterSettled(const std::string& id, const std::vector<int>& types,
                                                        bool closePanel = true) {
    auto s = enterLesson(id, types);
    if (!s || !settledOn(s)) return nullptr;
    if (closePanel) closePullDown(s);
    return s;
  }
  // The part display now coming or on screen.
  static std::shared_ptr<Part> partDisplay(const std::shared_ptr<ScenePronounceReadAloud>& s) {
    // Gives null when the display is not of the shared part type, so callers check the result
    // before they press its buttons.
    return std::dynamic_pointer_cast<Part>(s->inDisplay());
  }
  // Waits until the incoming display has faded in; tells whether the pull-down came down open.
  bool settledOn(const std::shared_ptr<ScenePronounceReadAloud>& s, bool* pullDownOpen = nullptr) {
    // Both the display and the pull-down must accept touches before the two seconds are over. The
    // pull-down's state is read straight after the wait and written even when the wait fails, so
    // it means something only together with a true result.
    const bool ok = stepFor(2, [&] { return shown(s->inDisplay()) && s->commonDisplay()->touchable(); });
    if (pullDownOpen) *pullDownOpen = s->commonDisplay()->isActive();
    return ok;
  }
  void closePullDown(const std::shared_ptr<ScenePronounceReadAloud>& s) {
    // Does nothing when the pull-down is already closed, so callers may use it without knowing how
    // the part was entered.
    if (!s->commonDisplay()->isActive()) return;
    tapObject(s->commonDisplay()->btnCheck());
    headless->step();
  }
  // Confirms the part on screen: a construction part through its check-up.
  void confirmPart(const std::shared_ptr<ScenePronounceReadAloud>& s) {
    // The assertions in this helper only leave the helper, not the test that called it. After a
    // failure the test goes on and usually fails again at its next settledOn, so the first message
    // is the one to read.
    closePullDown(s);
    auto display = partDisplay(s);
    ASSERT_TRUE(display);
    // OK for a construction part sits on its check-up display, so the way there is scope button,
    // fade, then OK on the second display. The variable is switched over so that the final tap
    // below serves both kinds of part.
    if (display == s->constructionDisplay()) {
      tapObject(display->button("btnScopeOff"));
      ASSERT_TRUE(settledOn(s));
      ASSERT_EQ(s->inDisplay(), s->constructionCheckDisplay());
      display = s->constructionCheckDisplay();
    }
    tapObject(display->button("btnOk"));
    headless->step();
  }
  // "終了" of the quit question of the part display on screen.
  void quitFromDisplay(const std::shared_ptr<ScenePronounceReadAloud>& s) {
    // Asks the question from the display's own close button, which is a different dialog from the
    // scene's pause question. In both, button 0 quits; button 1 of the scene's question continues.
    closePullDown(s);
    auto display = partDisplay(s);
    ASSERT_TRUE(display);
    tapObject(display->button("btnClose"));
    headless->step();
    ASSERT_TRUE(display->pauseDialog());
    ASSERT_TRUE(tapWhenActive(display->pauseDialog(), 0));
    headless->step();
  }
  // Taps a button of a question once its opening has made it active.
  bool tapWhenActive(const std::shared_ptr<PauseModalDialog>& dialog, std::size_t button) {
    // A dialog's buttons are inactive while it opens, so a tap sent at once would be lost. A null
    // dialog or a timeout gives false, whereas an index past the last button throws from at().
    if (!dialog || !stepFor(2, [&] { return dialog->buttons().at(button)->isActive(); })) return false;
    tapObject(dialog->buttons().at(button));
    return true;
  }
  // Looks through the recorded scene entries, which pile up during a test. A test that loops over
  // cases must clear them first, or the door entry of the previous case would satisfy this at
  // once.
  bool reachedDoor() { return pumpUntil([&] { return doorEntry() != nullptr; }, 400); }
  // Counts since the last clearRequests, so cases expecting exactly one post clear the server's
  // requests at their start.
  std::size_t posts() const { return server.countFor("short_term_lesson/post"); }
};

}  // namespace

TEST_F(ReadAloud, ThePullDownOpensAtTheFirstPartAndAtEveryChangeOfPartType) {
  // The expected openings follow from comparing each type with the one before it. For {4, 1, 1}
  // the first part opens the pull-down, 4 to 1 opens it again, and 1 to 1 leaves it closed.
  struct Case {
    const char* id;
    std::vector<int> types;
    std::vector<bool> opens;
  } cases[] = {{"R201604SASA02", {1, 3, 4}, {true, true, true}},
               {"R201604SASA03", {3, 3}, {true, false}},
               {"R201604SASA04", {4, 1, 1}, {true, true, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    entered.clear();
    server.clearRequests();
    // Entered without enterSettled, which would close the pull-down before the loop could read
    // whether it had opened by itself.
    auto s = enterLesson(c.id, c.types);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isMeasuresFormat());
    // The strip counts parts by number, not by document entry: {1, 3, 4} is written as four
    // entries, since the construction part brings its check-up, but shows three numbers.
    ASSERT_EQ(s->questionNumberStrip()->count(), static_cast<int>(c.types.size()));
    for (std::size_t i = 0; i < c.types.size(); ++i) {
      SCOPED_TRACE(i + 1);
      bool open = false;
      ASSERT_TRUE(settledOn(s, &open));
      EXPECT_EQ(open, c.opens[i]);
      EXPECT_EQ(s->player()->nowPartNo(), static_cast<int>(i) + 1);
      EXPECT_EQ(s->player()->nowPartType(), c.types[i]);
      EXPECT_EQ(s->questionNumberStrip()->parent(), s->inDisplay().get()) << "the strip moves with the display";
      // Checked before each confirmation, the last part's included, so the single post found after
      // the loop can only come from the final OK.
      EXPECT_EQ(posts(), 0u);
      confirmPart(s);
    }
    // The last OK posts at once and the door follows the reply.
    ASSERT_TRUE(reachedDoor());
    EXPECT_EQ(posts(), 1u);
    EXPECT_TRUE(doorEntry()->params["lessonFinished"].asBool());
    EXPECT_EQ(doorEntry()->params["lessonData"].asString(), c.id);
  }
}

TEST_F(ReadAloud, QuittingPostsOnlyOnTheLastPartAndStoresThePartOnScreen) {
  // quitAt counts from 1. The loop below confirms the quitAt - 1 parts in front of it, so 2 means
  // one confirmed part and a quit on the second, and 1 means quitting straight away.
  struct Case {
    const char* id;
    std::vector<int> types;
    std::size_t quitAt;
    bool posts;
  } cases[] = {{"R201604SASA02", {1, 3, 4}, 2, false},  // part 2 of 3
               {"R201604SASA03", {3, 1}, 2, true},      // the last part's construction
               {"R201604SASA04", {4}, 1, true}};        // a single part is also the last
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    entered.clear();
    server.clearRequests();
    auto s = enterLesson(c.id, c.types);
    ASSERT_TRUE(s);
    // Taken before the quit because the stored results are compared after the scene has gone to
    // the door.
    auto player = s->player();
    for (std::size_t i = 1; i < c.quitAt; ++i) {
      ASSERT_TRUE(settledOn(s));
      confirmPart(s);
    }
    ASSERT_TRUE(settledOn(s));
    // Remembered so that the quit's own effect can be told apart from the parts confirmed earlier:
    // a quit on the last part adds exactly one record, an earlier quit adds none.
    const std::size_t stored = player->readAloudResultModelList().size();
    quitFromDisplay(s);
    ASSERT_TRUE(reachedDoor());
    EXPECT_EQ(posts(), c.posts ? 1u : 0u);
    // Finished only when this visit's records reached the server.
    EXPECT_EQ(doorEntry()->params["lessonFinished"].asBool(), c.posts);
    ASSERT_EQ(player->readAloudResultModelList().size(), stored + (c.posts ? 1 : 0));
    if (c.posts) {
      const auto& last = player->readAloudResultModelList().back();
      EXPECT_EQ(last->partNo(), static_cast<int>(c.quitAt));
      // The quit came from the construction display with the check-up unopened, yet the record
      // must still carry a check-up model, with its retry flag off.
      if (c.types[c.quitAt - 1] == 1) {
        ASSERT_TRUE(last->constructionCheckModel());
        EXPECT_FALSE(last->constructionCheckModel()->retryFlg());
      }
      auto post = server.requestsFor("short_term_lesson/post").at(0);
      EXPECT_TRUE(post.valid()) << post.problem;
      EXPECT_EQ(post.value("lessonKindId"), "12");
    }
    EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  }
}

TEST_F(ReadAloud, TheCheckUpOpensResetAndAMissingCheckUpShowsItsCode) {
  auto s = enterSettled("R201604SASA02", {1, 3});
  ASSERT_TRUE(s);
  auto construction = s->constructionDisplay();
  auto check = s->constructionCheckDisplay();
  tapObject(construction->button("btnScopeOff"));
  ASSERT_TRUE(settledOn(s));
  EXPECT_EQ(s->inDisplay(), check);
  EXPECT_FALSE(construction->visible());
  EXPECT_EQ(s->questionNumberStrip()->parent(), check.get());
  EXPECT_FALSE(s->commonDisplay()->isActive()) << "no pull-down within a part";
  // Back, then the scope again: the check-up opens reset, in its scope state.
  tapObject(check->button("btnBack"));
  ASSERT_TRUE(settledOn(s));
  EXPECT_EQ(s->inDisplay(), construction);
  // The flag has to be seen on here, otherwise finding it off after the next opening would not
  // show that the check-up was reset.
  EXPECT_TRUE(check->retryFlg());
  tapObject(construction->button("btnScopeOff"));
  ASSERT_TRUE(settledOn(s));
  EXPECT_FALSE(check->retryFlg());
  EXPECT_TRUE(check->isScopeShown());
  tapObject(check->button("btnOk"));
  // Waits for the emphasis display by name, since any other shown display, such as the check-up
  // just confirmed, must not end the wait.
  ASSERT_TRUE(stepFor(2, [&] { return s->inDisplay() == s->emphasisDisplay() && shown(s->inDisplay()); }));
  // One record, although the check-up was opened twice and the part fills two entries in the
  // document.
  ASSERT_EQ(s->player()->readAloudResultModelList().size(), 1u);
  EXPECT_FALSE(s->player()->readAloudResultModelList()[0]->constructionCheckModel()->retryFlg());

  // A construction part whose check-up part is missing.
  const std::string id = "R201604SASA05";
  // The document does hold a check-up part, but under number 2 while the construction part has
  // number 1. The pair is matched by number, so this one counts as missing.
  lesson(id, R"({"lessonMeta":{"lessonId":")" + id + R"(","lessonName":"x"},"lessonData":{"parts":[
      {"displayNum":1,"partType":1},{"displayNum":2,"partType":2}]}})");
  s = enter<ScenePronounceReadAloud>(SceneNames::PRONOUNCE_READ_ALOUD, params(id, 12));
  ASSERT_TRUE(s);
  ASSERT_TRUE(settledOn(s));
  closePullDown(s);
  tapObject(s->constructionDisplay()->button("btnScopeOff"));
  // A full second is longer than the two quarter-second fades together, so a change of display
  // started by mistake would have finished and be caught below.
  stepFor(1);
  ASSERT_FALSE(errorCodes.empty());
  EXPECT_EQ(errorCodes.back(), "QV01E-0004-0001");
  EXPECT_EQ(s->inDisplay(), s->constructionDisplay());
  EXPECT_TRUE(shown(s->constructionDisplay()));
  EXPECT_FALSE(s->constructionCheckDisplay()->visible());
}

TEST_F(ReadAloud, MeasuresFormatPostsOnceAtTheFinishBeforeTheResultDisplay) {
  auto s = enterLesson("R201604SASA01", {1, 3, 4});
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->isMeasuresFormat());
  for (int part = 1; part <= 3; ++part) {
    SCOPED_TRACE(part);
    ASSERT_TRUE(settledOn(s));
    EXPECT_EQ(posts(), 0u);
    confirmPart(s);
  }
  // The post goes out as the result display comes, before any reply.
  EXPECT_TRUE(s->isDataSend());
  // Read one frame after the last OK, so it shows the order: sending has begun and the result
  // display is already the incoming one, without waiting for the server.
  EXPECT_EQ(s->inDisplay(), s->resultDisplay());
  EXPECT_FALSE(s->commonDisplay()->visible()) << "no pull-down over the result display";
  ASSERT_TRUE(stepFor(3, [&] { return posts() == 1 && !LoadingIndicator::isShowing() && shown(s->resultDisplay()); }));
  auto post = server.requestsFor("short_term_lesson/post").at(0);
  EXPECT_TRUE(post.valid()) << post.problem;
  EXPECT_NE(post.body.find("<lessonId>R201604SASA01</lessonId>"), std::string::npos);
  EXPECT_TRUE(doorEntry() == nullptr) << "the result display stays until its quit";
  EXPECT_TRUE(errorCodes.empty()) << "the result display reviews its first part";

  s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  ASSERT_TRUE(s->_pauseDialog) << "the board shows no dialog of its own";
  EXPECT_TRUE(s->resultDisplay()->isPaused());
  // Held separately because the scene lets go of its own pointer once the question is answered.
  auto dialog = s->_pauseDialog;
  ASSERT_TRUE(tapWhenActive(dialog, 0));
  ASSERT_TRUE(reachedDoor());
  // Gives a second post time to arrive before the count is taken; checking at once could miss a
  // late one.
  stepFor(1);
  EXPECT_EQ(posts(), 1u) << "quitting from the result display posts nothing again";
  EXPECT_TRUE(doorEntry()->params["lessonFinished"].asBool());
}

TEST_F(ReadAloud, MeasuresFormatQuitBeforeTheLastPartPostsNothing) {
  auto s = enterSettled("R201604SASA01", {3, 4}, false);
  ASSERT_TRUE(s);
  confirmPart(s);
  ASSERT_TRUE(settledOn(s));
  // The quit happens on the last part, before its OK. The ordinary format posts at this very
  // point, as with the single part {4} quit at once, while the measures format posts only when the
  // last part is confirmed.
  ASSERT_TRUE(s->player()->isLast());
  quitFromDisplay(s);
  ASSERT_TRUE(reachedDoor());
  EXPECT_EQ(posts(), 0u);
  EXPECT_FALSE(doorEntry()->params["lessonFinished"].asBool());
}

TEST_F(ReadAloud, ThePauseQuestionOpensOnlyWithTheMicrophoneOnAndNoDisplayDialogOpen) {
  enum class State { Plain, OnConstruction, MicrophoneOff, QuitQuestionOpen, PullDownOpen };
  struct Case {
    State state;
    bool opens;
  } cases[] = {{State::Plain, true}, {State::OnConstruction, true}, {State::MicrophoneOff, false},
               {State::QuitQuestionOpen, false}, {State::PullDownOpen, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    entered.clear();
    // Each case enters with the pull-down left open and closes it below unless the open pull-down
    // is the state under test. Only the construction case starts with type 1; the others start on
    // the emphasis display, which can be paused.
    auto s = enterSettled("R201604SASA02", {c.state == State::OnConstruction ? 1 : 3, 4}, false);
    ASSERT_TRUE(s);
    auto display = partDisplay(s);
    // The construction display has nothing running: the scene never pauses it.
    const bool pausable = display == s->emphasisDisplay();
    if (c.state != State::PullDownOpen) closePullDown(s);
    // This switch is static and outlives the scene, so it is set back further down before the next
    // case enters.
    if (c.state == State::MicrophoneOff) ScenePronounceQuestionTimerTypeBaseDisplay::micEnable = false;
    if (c.state == State::QuitQuestionOpen) {
      tapObject(display->button("btnClose"));
      headless->step();
      ASSERT_TRUE(display->isDialog());
    }
    // An open quit question may already have paused the display. Comparing with this earlier value
    // keeps that case from being blamed on the scene: with no scene question expected, the state
    // just has to stay as it was.
    const bool pausedBefore = display->isPaused();
    s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
    EXPECT_EQ(s->_pauseDialog != nullptr, c.opens);
    EXPECT_EQ(display->isPaused(), (c.opens && pausable) || pausedBefore)
        << "nothing is paused by the scene without its question";
    if (c.opens) {
      // A second background pause opens no second question; "つづける" resumes the display.
      auto first = s->_pauseDialog;
      s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
      EXPECT_EQ(s->_pauseDialog, first);
      ASSERT_TRUE(tapWhenActive(first, 1));
      headless->step();
      EXPECT_FALSE(s->_pauseDialog);
      EXPECT_FALSE(display->isPaused());
    }
    ScenePronounceQuestionTimerTypeBaseDisplay::micEnable = true;
    // Called with the microphone switched on again, so a disabled microphone cannot be the reason
    // that no question opens.
    s->micPauseScene();
    EXPECT_EQ(s->_pauseDialog != nullptr, false) << "the microphone re-check opens no question";
    // Leaves without answering whatever is still open, such as the quit question or the pull-down,
    // so the loan check below also covers an abrupt exit.
    StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value::object({{"time", 0}}));
    ASSERT_TRUE(pumpUntil([&] { return StoryBoard::getCurrentSceneName() == SceneNames::SPEAKING_PART_DOOR && stackIdle(); }));
    EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0) << "every way out gives back the microphone";
  }
}

TEST_F(ReadAloud, ADisplayChangeFadesOutThenInAQuarterSecondEachOnTheEnginesScheduler) {
  auto s = enterSettled("R201604SASA02", {3, 4});
  ASSERT_TRUE(s);
  auto emphasis = s->emphasisDisplay();
  auto pronunciation = s->pronunciationDisplay();
  // A scene pause does not hold the fades.
  s->pauseManager->pause();
  tapObject(emphasis->button("btnOk"));
  // Taken right after the tap, so both times below count from the press of OK.
  const double start = headless->clock().now();
  // Minus one means not yet seen, and only the first sighting is stored. The outgoing display
  // should vanish at about 0.25 s and the incoming one be complete at about 0.5 s. If the scene's
  // pause held the fades, the second value would stay unset and the wait would time out.
  double hidden = -1, full = -1;
  ASSERT_TRUE(stepFor(1.5, [&] {
    const double t = headless->clock().now() - start;
    if (hidden < 0 && !emphasis->visible()) hidden = t;
    if (full < 0 && shown(pronunciation)) full = t;
    return full >= 0;
  }));
  EXPECT_NEAR(hidden, 0.25, 0.04);
  EXPECT_NEAR(full, 0.5, 0.04);
  EXPECT_DOUBLE_EQ(emphasis->alpha(), 1) << "the outgoing display is set back for its next part";
  EXPECT_TRUE(s->commonDisplay()->isActive()) << "a new part type drops the pull-down";
}

TEST_F(ReadAloud, AFailedPostTakesTheBusyIndicatorDownAndALaterQuitLeavesNotFinished) {
  // Makes the server answer the post with result code 500. The request still counts in posts(), so
  // one post together with no busy indicator marks the moment the failure has been handled.
  server.scriptResultCode("short_term_lesson/post", 500);
  auto s = enterSettled("R201604SASA02", {4}, false);
  ASSERT_TRUE(s);
  confirmPart(s);
  ASSERT_TRUE(stepFor(3, [&] { return posts() == 1 && !LoadingIndicator::isShowing(); }));
  // Runs on a little to see that the indicator does not come back and that no late move to the
  // door follows.
  stepFor(0.5);
  EXPECT_FALSE(LoadingIndicator::isShowing());
  EXPECT_FALSE(doorEntry());
  // The scene reports itself as not pausable here, yet the pause event below still has to open its
  // question, which is the way out after a failure.
  EXPECT_FALSE(s->isPausable());
  // A later quit (here through the scene's pause question, over the error dialog) leaves
  // without posting again.
  s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  auto dialog = s->_pauseDialog;
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(tapWhenActive(dialog, 0));
  ASSERT_TRUE(reachedDoor());
  EXPECT_EQ(posts(), 1u);
  EXPECT_FALSE(doorEntry()->params["lessonFinished"].asBool());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
}

TEST_F(ReadAloud, TheSampleLessonFromTheSpeakingPartDoorToItsPostAndBackToTheDoneEffect) {
  SceneSpeakingPartDoor::registerClass();
  // Marks the help dialogs as already seen by the member, so that none opens over the door or the
  // lesson and blocks the taps.
  for (const char* t : {HelpDialog::TYPE_SASA, SceneSpeakingPartDoor::SCREEN_ID})
    LessonResults::saveHelpDialogShowed(std::string(lessonscenetest::kMember), t);
  // The same reply serves both visits to the door. Its one row carries the effect flag, from which
  // the returning door picks row 0 for the done effect.
  server.setReply("short_term_doors/get", R"(<response><header><resultCode>0</resultCode></header><body>
    <stage>1</stage><effectStage>0</effectStage><lessonHistoryList><lessonHistoryInfo>
      <lessonId>R201604SASA01</lessonId><kindName>音読</kindName><lessonName>音読にチャレンジ</lessonName>
      <lessonOrder>1</lessonOrder><playFlag>1</playFlag><courseId>1</courseId><monthId>4</monthId>
      <modified>2016-03-01 09:00:00</modified><answer>0</answer><effectFlag>1</effectFlag>
      <shortTermContentTypeName>スピーキング</shortTermContentTypeName><appThemeTitle>はじめまして</appThemeTitle>
      <allClearedFlg>0</allClearedFlg><confidenceFlg>0</confidenceFlg><trainingId>A</trainingId>
      <partAnswer>0</partAnswer><lessonKind>12</lessonKind></lessonHistoryInfo></lessonHistoryList></body></response>)");
  auto door = enter<SceneSpeakingPartDoor>(
      SceneNames::SPEAKING_PART_DOOR, Value::object({{"courseId", 1}, {"monthId", 4}, {"lessonKind", 12}}));
  ASSERT_TRUE(door);
  ASSERT_TRUE(stepFor(3, [&] { return door->rows().size() == 1 && ModalLayer::modalCount() == 0; }));
  door->rowTapped(0);
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::PRONOUNCE_READ_ALOUD && stackIdle(); }, 600));
  auto s = std::dynamic_pointer_cast<ScenePronounceReadAloud>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isMeasuresFormat());
  // The sample's own part types. Neighbours differ throughout, so the pull-down is expected open
  // at each of the three parts.
  const std::vector<int> types = {1, 3, 4};
  for (std::size_t i = 0; i < types.size(); ++i) {
    SCOPED_TRACE(i + 1);
    bool open = false;
    ASSERT_TRUE(settledOn(s, &open));
    EXPECT_TRUE(open);
    EXPECT_EQ(s->player()->nowPartType(), types[i]);
    EXPECT_TRUE(s->commonDisplay()->pictureHolder()->numChildren() > 0) << "the part's step picture";
    confirmPart(s);
  }
  auto board = s->resultDisplay();
  ASSERT_TRUE(stepFor(3, [&] { return posts() == 1 && shown(board) && !LoadingIndicator::isShowing(); }));
  auto post = server.requestsFor("short_term_lesson/post").at(0);
  EXPECT_TRUE(post.valid()) << post.problem;
  // Construction and emphasis one unjudged item each, then one item per sentence.
  EXPECT_NE(post.body.find("<itemNum>5</itemNum>"), std::string::npos) << post.body;
  EXPECT_TRUE(errorCodes.empty());
  tapObject(board->closeButton());
  headless->step();
  ASSERT_TRUE(board->pauseDialog());
  ASSERT_TRUE(tapWhenActive(board->pauseDialog(), 0));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::SPEAKING_PART_DOOR && stackIdle(); }, 600));
  auto back = std::dynamic_pointer_cast<SceneSpeakingPartDoor>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(back);
  // One request per visit, which shows that the returning door loaded its list afresh and did not
  // reuse the first one.
  EXPECT_EQ(server.countFor("short_term_doors/get"), 2u);
  ASSERT_TRUE(stepFor(5, [&] { return back->isDoneEffectRunning(); }));
  EXPECT_EQ(back->effectRow(), std::optional<std::size_t>(0));
  EXPECT_EQ(posts(), 1u);
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
}

TEST_F(ReadAloud, LosingTheMicrophoneOpensNoPauseQuestionAndItsDialogsWaysOutGiveTheMicrophoneBack) {
  struct Case {
    int button;  // 0: enter again, 1: home
  } cases[] = {{0}, {1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    entered.clear();
    // The emphasis part is used because its record button puts the microphone on loan, and the
    // loss has to strike while it is in use.
    auto s = enterSettled("R201604SASA02", {3});
    ASSERT_TRUE(s);
    auto emphasis = s->emphasisDisplay();
    auto player = s->player();
    tapObject(emphasis->button("btnRec"));
    ASSERT_TRUE(stepFor(1, [&] { return SpeakingJudgeAgent::microphonesOnLoan() > 0; }));
    PronounceJudgeCommon::instance()->judgeAgent()->micReCheck("Microphone muted.");
    EXPECT_FALSE(s->_pauseDialog) << "the re-check opens no pause question";
    EXPECT_FALSE(ScenePronounceQuestionTimerTypeBaseDisplay::micEnable);
    speak(std::vector<std::uint8_t>(32000, 0));
    speechHost->pushButton(c.button);
    if (c.button == 0) {
      // The same scene again through the pass-through, with a new player and new displays.
      ASSERT_TRUE(pumpUntil([&] { return s->player() && s->player() != player && s->emphasisDisplay() && stackIdle(); }));
      EXPECT_NE(s->emphasisDisplay(), emphasis);
      ASSERT_TRUE(settledOn(s));
      EXPECT_TRUE(s->commonDisplay()->isActive()) << "a new visit opens the pull-down at its first part";
      EXPECT_EQ(s->player()->readAloudResultModelList().size(), 0u);
      StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value::object({{"time", 0}}));
    }
    // Entering again was followed by a direct move to the door, while the home button leaves by
    // itself, so any scene other than the read-aloud one ends the wait for both cases.
    ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() != SceneNames::PRONOUNCE_READ_ALOUD && stackIdle(); }));
    // The loss had switched this static flag off; leaving must switch it on, or the next speaking
    // scene would start with its microphone disabled.
    EXPECT_TRUE(ScenePronounceQuestionTimerTypeBaseDisplay::micEnable);
    EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
    EXPECT_EQ(posts(), 0u);
  }
}
