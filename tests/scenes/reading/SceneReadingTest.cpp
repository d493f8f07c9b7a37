// The reading lesson on the running application: the rehearsal card, the three layouts, the soft
// time limit, answers and reveals, the board and the post by course mode.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "LessonSceneFixture.h"
#include "WyPlatform/AssetLookup.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "scenes/reading/SceneReading.h"
#include "support/dialog/DialogText.h"

using namespace lexoria;
using namespace lessonscenetest;
using platform::Value;

namespace {

// Takes the reading scene from its rehearsal card through questions to the board, and checks the
// display, the player's results and the requests that reach the fake member server. The helpers go
// in order: open() enters the scene, begin() leaves the card and waits for the first question's
// countdown, and choose() answers the open question. Time is the headless clock's, so it passes
// only while a helper steps frames. Lessons made by document() have to be written with lesson()
// before open() is called.
class Reading : public LessonSceneFixture {
protected:
  void SetUp() override {
    LessonSceneFixture::SetUp();
    SceneReading::registerClass();
  }
  std::shared_ptr<SceneReading> open(const std::string& id, Value params = Value::object()) {
    params.set("lessonData", id);
    // A test may pass a kind of its own; otherwise the lesson is entered as kind 8.
    if (!params.has("lessonKind")) params.set("lessonKind", 8);
    return enter<SceneReading>(SceneNames::READING, params);
  }
  // From the rehearsal card to the first question's last choice.
  void begin(SceneReading& s) {
    s.rehearsalScreen()->pushNextButton();
    ASSERT_TRUE(stepFor(5, [&] { return s.questionTimer() && s.questionTimer()->isStarted(); }));
  }
  void choose(SceneReading& s, std::size_t index) {
    // The index is the button's place in the list, counted from 0, and not the choiceNo; at()
    // throws when there is no such button.
    tapObject(s.questionDisplay()->choiceButtons().at(index));
    headless->step();
    tapObject(s.questionDisplay()->buttonOK);
    headless->step();
  }
};

TEST_F(Reading, AWrongAnswerRevealsTheCorrectChoiceAndTheLessonPostsInModeOne) {
  auto s = open("R201604RERA01");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rehearsalScreen()->questionFormat(), "語句補充問題");
  shot("40_reading_rehearsal");
  begin(*s);
  shot("40_reading_ra_question");
  choose(*s, 1);
  ASSERT_TRUE(stepFor(10, [&] { return server.countFor("lesson/post") == 1; }));
  auto post = server.requestsFor("lesson/post").front();
  EXPECT_TRUE(post.valid()) << post.problem;
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_INCORRECT);
  // The button at index 1 carries choice 2, and the result records the choice's number.
  EXPECT_EQ(s->player()->results()[0].selectedOption, 2);
  stepFor(2);
  EXPECT_TRUE(s->lessonfinished());
  shot("40_reading_result");
}

}  // namespace

namespace {

// A lesson of two "RC" questions on a 700 by 415 poster, or an "RB" one with a 3-s limit.
std::string document(const std::string& id, const std::string& subtype, const std::string& answer = "\"2,1\"",
                     int limit = 3) {
  const bool rc = subtype == "RC";
  std::string part = rc ? R"("partNo":0,"partType":1,"part":{"imageFile":"%/images/poster.png"})"
                        : R"("partNo":3,"partType":3,"part":{"text":"Tom has a dog. It is white."})";
  // The '@' holds the place of the question number. The answer is spliced in as raw JSON, so a
  // string has to bring its own quotes: "\"2,1\"" gives the string "2,1", while "2" gives the
  // number 2.
  std::string q = R"({"questionNo":@,"question":{"jpText":"トムの犬は何色ですか。"},"choiceOrder":1,"answer":)" + answer +
                  R"(,"choices":[{"choiceNo":1,"choice":{"text":"Black."}},{"choiceNo":2,"choice":{"text":"White."}},
                     {"choiceNo":3,"choice":{"text":"Brown."}}]})";
  // Works on a copy, so the template keeps its '@' for the next call. The number is a single
  // character, which limits it to one digit.
  auto n = [&](char c) {
    std::string s = q;
    s.replace(s.find('@'), 1, std::string(1, c));
    return s;
  };
  // Both questions share the same text, choices and answer and differ only in their number. The
  // phrase's 350 words, speed 80 and level 7 are what the rehearsal card test reads back.
  return R"({"lessonMeta":{"lessonId":")" + id + R"(","lessonDataPlayerClass":"LessonDataPlayerReading","questionOrder":1,
    "limitTimeQuestion":)" + std::to_string(limit) + R"(,"subtype":")" + subtype + R"("},
    "keyPhrase":{"title":{"jpText":"テスト"},"phrases":[{"phraseNo":1,"phrase":{"enText":"A dog.","jpText":"犬。",
      "numberWord":350,"readingSpeed":80,"speedLevel":7}}]},
    "lessonData":{"parts":[{)" + part + R"(,"directiveText":"読みましょう。","questions":[)" + n('1') + "," + n('2') +
         "]}]}}";
}

}  // namespace

TEST_F(Reading, TheCountdownStopsAtARedPulsingZeroAndTheQuestionStaysOpen) {
  lesson("R201604RERB05", document("R201604RERB05", "RB"));
  auto s = open("R201604RERB05");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rehearsalScreen()->questionFormat(), "大意把握問題・要点把握問題");
  begin(*s);
  auto* bar = dynamic_cast<CommonHeaderBar*>(s->headerBar().get());
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->timerText()->text(), "3");
  // One second more than the 3-s limit, so the display must have stopped at 0 and not gone below.
  stepFor(4);
  EXPECT_EQ(bar->timerText()->text(), "0");
  EXPECT_EQ(bar->timerText()->color(), 0xFF0000u);
  EXPECT_EQ(bar->timerText()->fontSize(), 120);
  // Six samples 0.3 s apart. More than two different values show a gradual change, which a plain
  // switch between two alphas would not give.
  std::set<double> alphas;
  for (int i = 0; i < 6; ++i) {
    stepFor(0.3);
    alphas.insert(bar->part("Timer")->alpha());
  }
  EXPECT_GT(alphas.size(), 2u) << "the zero pulses";
  for (double a : alphas) EXPECT_TRUE(a >= 0.15 - 1e-9 && a <= 0.65 + 1e-9) << a;
  EXPECT_TRUE(s->questionDisplay()->somethingDisplayed());
  shot("40_reading_rb_question");
  // "2,1" reads as choice 2; the recorded time is the stopwatch's, past the limit.
  choose(*s, 1);
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_CORRECT);
  // At least 4 + 6 x 0.3 = 5.8 s have passed since the countdown began, so a time cut off at the
  // 3-s limit would fail here.
  EXPECT_GT(s->player()->results()[0].time, 4.5);
  // The first index is the partNo, which is 3 in the "RB" document and 0 in the "RC" one.
  EXPECT_EQ(s->player()->results()[0].indexes.at(0).toNumber(), 3);
}

// The result is twice the reduced scale, but never less than 2: 0.5 and 1 both give 2, while 2
// gives 4.
TEST(ReadingPoster, EnlargingDoublesWhatThePaneShowsOrThePictureWhereThatIsMore) {
  // A picture smaller than the pane is already shown enlarged there: enlarging doubles that.
  for (const auto& [reduced, enlarged] : {std::pair{0.5, 2.0}, {1.0, 2.0}, {2.0, 4.0}})
    EXPECT_DOUBLE_EQ(ReadingPartDisplay::enlargedScale(reduced), enlarged) << reduced;
}

TEST_F(Reading, TheRcPosterFillsThePaneAtItsOwnSizeIsEnlargedTwiceOverAndItsButtonsAreInertDuringTheReveal) {
  lesson("R201604RERC05", document("R201604RERC05", "RC", "2"));
  // The sample lesson's 1400 by 830 poster, under this lesson's folder.
  const auto poster = resources / "contents_root" / "contents_RE" / "201604" / "rookie" / "lesson_03" / "images" / "poster.png";
  // The folder has to exist before the copy, which does not create missing parents. Its last part,
  // lesson_05, goes with the 05 that ends the lesson id.
  std::filesystem::create_directories(resources / "contents_root" / "contents_RE" / "201604" / "rookie" / "lesson_05" / "images");
  std::filesystem::copy(poster, resources / "contents_root" / "contents_RE" / "201604" / "rookie" / "lesson_05" / "images" / "poster.png");
  auto s = open("R201604RERC05");
  ASSERT_TRUE(s);
  begin(*s);
  auto& part = *s->partDisplay();
  EXPECT_EQ(part.partNoTextField->text(), "") << "part 0 shows no number";
  ASSERT_EQ(part.reductionImageC->numChildren(), 1);
  EXPECT_DOUBLE_EQ(part.reductionImageC->getChildAt(0)->scaleX(), 1);
  // Enlarging shows twice the reduced 1400 by 830, panned in the pane.
  EXPECT_DOUBLE_EQ(part.enlargementImageC->contentsWidth(), 2800);
  EXPECT_DOUBLE_EQ(part.enlargementImageC->contentsHeight(), 1660);
  shot("40_reading_rc_question");
  // The two images take turns: enlarging shows the large one, hides the reduced one and activates
  // the close button.
  tapObject(part.enlargementBtnC);
  headless->step();
  EXPECT_TRUE(part.enlargementImageC->visible());
  EXPECT_FALSE(part.reductionImageC->visible());
  EXPECT_TRUE(part.closeBtnC->isActive());
  shot("40_reading_rc_enlarged");
  choose(*s, 0);  // wrong
  // The tap was on index 0, so a selected button at index 1 can only come from the reveal of
  // choice 2, the correct one. The inert buttons have to be checked now, before the next question
  // activates them again.
  ASSERT_TRUE(stepFor(3, [&] { return s->questionDisplay()->choiceButtons().at(1)->isSelected(); }));
  EXPECT_FALSE(part.closeBtnC->isActive());
  EXPECT_FALSE(part.enlargementBtnC->isActive());
  EXPECT_FALSE(s->questionDisplay()->choiceButtons().at(0)->isActive()) << "no choice reacts during the reveal";
  ASSERT_TRUE(stepFor(5, [&] { return s->questionTimer() != nullptr; }));
  EXPECT_TRUE(part.closeBtnC->isActive()) << "the next question activates them again";
  EXPECT_EQ(s->player()->results().at(0).indexes.at(0).toNumber(), 0);
}

TEST_F(Reading, TheRecordIsPostedByTheMembersMode) {
  // A null path stands for a mode in which no post is expected and an error dialog has to appear
  // instead.
  struct Case {
    double mode;
    const char* path;
  } cases[] = {{2, "short_term_lesson/post"}, {7, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Both modes run against the same server, so the requests of the previous round must not be
    // counted in this one.
    server.clearRequests();
    setMode(c.mode);
    Value params = Value::object({{"courseId", 12}, {"year", 2016}, {"monthId", 4}});
    auto s = open("R201604RERA01", params);
    ASSERT_TRUE(s);
    begin(*s);
    choose(*s, 0);
    // A fixed wait instead of one for a request, because the next line and the mode without a path
    // check that something did not happen.
    stepFor(8);
    EXPECT_EQ(server.countFor("lesson/post"), 0u);
    if (c.path) {
      ASSERT_EQ(server.countFor(c.path), 1u);
      auto r = server.requestsFor(c.path).front();
      EXPECT_TRUE(r.valid()) << r.problem;
      // The course goes in as the number 12 and arrives in the request as text.
      EXPECT_EQ(r.value("courseId"), std::optional<std::string>("12"));
      EXPECT_TRUE(s->lessonfinished());
      EXPECT_TRUE(s->resultBoard()->scoreChart());
    } else {
      auto d = std::dynamic_pointer_cast<ScrollableTextFieldModalDialog>(GlobalErrorHandler::lastDialog());
      ASSERT_TRUE(d);
      EXPECT_NE(testsupport::dialogText(d).find("QV01E-0010-0001"), std::string::npos);
      EXPECT_FALSE(s->lessonfinished());
      EXPECT_FALSE(s->resultBoard()->finishButton()->isActive()) << "the board stays inactive";
      // Closed before the scene changes, so that the dialog is not left over the door.
      d->dismiss();
      stepFor(1);
    }
    // The door is entered between the rounds so that the next open() starts from another scene and
    // not from a reading lesson already on show.
    StoryBoard::gotoScene(Value(SceneNames::DOOR), Value::object({{"time", 0}}));
    pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::DOOR && stackIdle(); });
  }
}

TEST_F(Reading, AnAnswerOfAnotherFormRefusesTheDocument) {
  lesson("R201604RERB06", document("R201604RERB06", "RB", "\"second\""));
  // Goes to the scene directly, since enter() would wait for a reading scene that never becomes
  // current here.
  StoryBoard::gotoScene(Value(SceneNames::READING),
                        Value::object({{"time", 0}, {"params", Value::object({{"lessonData", "R201604RERB06"}})}}));
  pumpUntil([] { return GlobalErrorHandler::lastDialog() != nullptr; });
  auto d = std::dynamic_pointer_cast<ScrollableTextFieldModalDialog>(GlobalErrorHandler::lastDialog());
  ASSERT_TRUE(d);
  EXPECT_NE(testsupport::dialogText(d).find("answer"), std::string::npos);
  EXPECT_NE(StoryBoard::getCurrentSceneName(), SceneNames::READING);
}

TEST_F(Reading, TheCardShowsWordsSpeedAndAtMostFiveMarksAndThePreviewListsEveryQuestion) {
  lesson("R201604RERB05", document("R201604RERB05", "RB"));
  auto s = open("R201604RERB05");
  ASSERT_TRUE(s);
  std::vector<std::string> texts;
  int on = 0, off = 0;
  // The texts are gathered in child order, so the expected list also fixes the order on the card:
  // phrase, translation, word count, speed and question format.
  const auto& c = *s->rehearsalScreen()->contents();
  for (int i = 0; i < c.numChildren(); ++i) {
    if (auto t = std::dynamic_pointer_cast<platform::TextField>(c.getChildAt(i))) texts.push_back(t->text());
    if (auto img = std::dynamic_pointer_cast<platform::Image>(c.getChildAt(i))) {
      for (int n = 1; n <= 5; ++n) {
        if (img->texture() == AssetLookup::getTexture("level" + std::to_string(n) + "On")) ++on;
        if (img->texture() == AssetLookup::getTexture("level" + std::to_string(n) + "Off")) ++off;
      }
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"A dog.", "犬。", "約350語", "80語/分", "大意把握問題・要点把握問題"}));
  // Level 7 lights all five marks and leaves none in the off state, so the count stops at five.
  EXPECT_EQ(on, 5);
  EXPECT_EQ(off, 0);

  tapObject(s->rehearsalScreen()->resultButton());
  ASSERT_TRUE(stepFor(2, [&] { return s->resultBoard()->backToRehearsalButton()->isActive(); }));
  EXPECT_FALSE(s->resultBoard()->finishButton()->visible());
  ASSERT_EQ(s->resultBoard()->drawnRows().size(), 2u);
  // Nothing has been answered yet, so both questions are listed without a result.
  for (const auto& row : s->resultBoard()->drawnRows()) EXPECT_EQ(row["result"].asString(), "RESULT_NONE");
  shot("40_reading_preview");
  tapObject(s->resultBoard()->backToRehearsalButton());
  // Coming back is complete once the card is at x 0 and the board has moved off to the right.
  ASSERT_TRUE(pumpUntil([&] { return StoryBoard::getCurrentSceneName() == SceneNames::READING && stackIdle() &&
                                     s->rehearsalScreen()->x() == 0 && s->resultBoard()->x() > 0; }));
}

TEST_F(Reading, QuittingFromThePauseMenuReportsCancelledOrFinished) {
  auto s = open("R201604RERA01");
  ASSERT_TRUE(s);
  begin(*s);
  // The event goes straight to the scene, without opening the pause menu. No question has been
  // answered at this point, so the door is told of a cancelled lesson and not a finished one.
  s->dispatchEventWith(SceneContents::PAUSE_EXITED);
  ASSERT_TRUE(pumpUntil([&] { return enteredScene(SceneNames::DOOR); }));
  EXPECT_TRUE(entered.back().params["lessonCanceled"].asBool());
  EXPECT_FALSE(entered.back().params["lessonFinishd"].asBool());
}
