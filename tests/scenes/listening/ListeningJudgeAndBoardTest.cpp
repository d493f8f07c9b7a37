// Judging of the listening answers, and the listening test's board and information screen on a
// headless engine with plain pictures.
#include <gtest/gtest.h>

#include "config/LessonResults.h"
#include "lesson/EffectFixture.h"
#include "platform/data/Error.h"
#include "platform/data/Json.h"
#include "scenes/listening/SceneListeningBase.h"
#include "scenes/listening/rehearsal/ListeningTestInfoScreen.h"
#include "scenes/listening/result/ListeningTestResultBoard.h"
#include "support/TempAppFolders.h"

using lexoria::ListeningTestResultBoard;
using lexoria::SceneListeningBase;
using platform::Array;
using platform::Value;
using Answer = SceneListeningBase::Answer;

namespace {

// Takes the parsed value without looking at the rest of the parser's result, so the texts handed
// in have to be valid JSON.
Value json(const char* text) { return platform::parseJson(text).value; }

TEST(ListeningJudge, DocumentAnswersAreReadLenientlyAndAnythingElseIsRefused) {
  struct Case {
    const char* answer;
    std::optional<Answer> read;
  };
  // The inner quotes belong to the JSON: "\"3,1\"" is a string whose pieces become {3, 1} in the
  // order written, not sorted. One bad piece refuses the whole answer, as the empty one in "1,,2"
  // does, and a fraction such as 2.5 is refused rather than cut to 2.
  const Case cases[] = {
      {"2", Answer{2}},         {"\"2\"", Answer{2}}, {"\"3,1\"", Answer{3, 1}}, {"[2]", Answer{2}},
      {"[\"1\", 3]", Answer{1, 3}}, {"\"a\"", std::nullopt}, {"[]", std::nullopt},  {"{}", std::nullopt},
      {"null", std::nullopt},   {"\"1,,2\"", std::nullopt}, {"2.5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    if (c.read) {
      EXPECT_EQ(SceneListeningBase::normalizeAnswer(json(c.answer)), *c.read);
    } else {
      EXPECT_THROW(SceneListeningBase::normalizeAnswer(json(c.answer)), platform::Error);
    }
  }
  // The document itself parses although its second answer is "x"; it is checkAnswers that throws,
  // and one readable answer beside it does not save the lesson.
  const auto doc = lexoria::LessonDocument::parse(
      json(R"({"lessonMeta":{"lessonId":"x"},"lessonData":{"parts":[{"questions":[{"answer":1},{"answer":"x"}]}]}})"));
  EXPECT_THROW(SceneListeningBase::checkAnswers(doc), platform::Error);
}

TEST(ListeningJudge, SingleMultipleAndOrderedMatching) {
  EXPECT_TRUE(SceneListeningBase::isAnswersMatchedForSingle(SceneListeningBase::normalizeAnswer(Value("2")), {2}));
  // Nothing answered is an ordinary wrong answer here, not an error.
  EXPECT_FALSE(SceneListeningBase::isAnswersMatchedForSingle({2}, {}));
  struct Multi {
    Answer answer, answered;
    bool right;
  };
  // Taken by value because the elements of a braced list are const, while the matcher puts the
  // member's answers in order in the list it is given. A choice too few or too many is wrong: {1,
  // 3} against {1} fails both ways round.
  for (Multi m : {Multi{{3, 1}, {1, 3}, true}, Multi{{1, 3}, {1}, false}, Multi{{1}, {1, 3}, false}}) {
    EXPECT_EQ(SceneListeningBase::isAnswersMatchedForMultiple(m.answer, m.answered), m.right);
    EXPECT_TRUE(std::is_sorted(m.answered.begin(), m.answered.end())) << "sorted in place";
  }
  EXPECT_TRUE(SceneListeningBase::isAnswersMatchedForOrder({3, 1, 2}, {3, 1, 2}));
  EXPECT_FALSE(SceneListeningBase::isAnswersMatchedForOrder({3, 1, 2}, {1, 2, 3}));
  // Lists of different lengths throw instead of giving false. In the running scene this exception
  // ends in the error dialog, so a caller must not take the result for a plain yes or no.
  EXPECT_THROW(SceneListeningBase::isAnswersMatchedForOrder({1, 2}, {1, 2, 3}), platform::Error);
}

TEST(ListeningTestStatus, ClearStatusBoundsAreInclusiveIn64BitReals) {
  lexoria::LessonMeta meta;
  meta.okCondition = 29;
  meta.goodCondition = 60;
  meta.greatCondition = 80;
  // The rate is turned into percent and compared with the bounds from the top down: 16 / 20 gives
  // 80, which meets greatCondition exactly and counts as reached.
  EXPECT_EQ(ListeningTestResultBoard::clearStatusOf(16.0 / 20, meta), ListeningTestResultBoard::TOTALRESULT_SUPER);
  EXPECT_EQ(ListeningTestResultBoard::clearStatusOf(0.6, meta), ListeningTestResultBoard::TOTALRESULT_GOOD);
  // 29.0 / 100 times 100 falls just short of 29 in a double, so the result drops below the OK
  // bound. Rounding the percentage first, or computing it in another order, would change this
  // result.
  EXPECT_EQ(ListeningTestResultBoard::clearStatusOf(29.0 / 100, meta), ListeningTestResultBoard::TOTALRESULT_GOODTRY)
      << "28.999999999999996 is below 29";
  EXPECT_EQ(ListeningTestResultBoard::clearStatusOf(0.3, meta), ListeningTestResultBoard::TOTALRESULT_OK);
  // With a bound of zero a rate of zero already reaches it, again because the bound is inclusive.
  // The other conditions keep their defaults.
  lexoria::LessonMeta zero;
  zero.okCondition = 0;
  EXPECT_EQ(ListeningTestResultBoard::clearStatusOf(0, zero), ListeningTestResultBoard::TOTALRESULT_OK);
}

// One result row in the shape the board takes: partName and partNo decide the grouping, result
// decides whether the row counts as right, and the question text is the same throughout.
Value row(const char* letter, int no, bool ok) {
  return Value::object({{"result", ok ? "RESULT_OK" : "RESULT_NG"},
                        {"partName", letter},
                        {"partNo", no},
                        {"data", Value::object({{"question", Value::object({{"enText", "Q"}})}})}});
}

class ListeningTestScreens : public EffectFixture {
protected:
  // The base comes first because the assets, the engine and the scene used below are set up there.
  // The pictures are registered before the board is made, with plain colours in place of the
  // artwork.
  void SetUp() override {
    EffectFixture::SetUp();
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    for (const char* n : {"btn_lesson_result_finish", "btn_lesson_result_retry", "v2_btn_back_to_rehearsal",
                          "btn_rehearsal_next"})
      assets->add(n, 460, 140, 0xFF3A8EBA);
    assets->add("label_result_correct", 110, 110, 0xFFEE7C5E);
    assets->add("label_result_misstake", 110, 110, 0xFF3A8EBA);
    for (const char* n : {"rehearsal_logo_rookie", "rehearsal_logo_primary", "rehearsal_logo_intermediate",
                          "rehearsal_logo_advanced"})
      assets->add(n, 420, 96, 0xFF3A8EBA);
    holder = platform::make<platform::Sprite>();
    headless->stage().addChild(holder);
    // The row formatter gives back an empty line, since these tests look at borders, tabs and
    // score boxes and not at the text of a row.
    board = platform::make<ListeningTestResultBoard>(scene, [](const Value&, const std::string&) {
      return lexoria::ResultBoard::RowLine{};
    });
    holder->addChild(board);
  }
  // The fixture lets go of its board and holder before the base takes the engine down, the reverse
  // of the order in SetUp.
  void TearDown() override {
    board.reset();
    holder.reset();
    EffectFixture::TearDown();
  }
  // Reads the widths from the data of the drawn rows, in drawing order, so no pixels need to be
  // compared.
  std::vector<double> borders() const {
    std::vector<double> b;
    for (const auto& r : board->drawnRows()) b.push_back(r["borderWidth"].toNumber());
    return b;
  }
  // The texts as the member sees them, right answers before the slash and the number of questions
  // after it, in box order.
  std::vector<std::string> counts() const {
    std::vector<std::string> c;
    for (const auto& box : board->scoreBoxes()) c.push_back(box.countText->text());
    return c;
  }
  std::shared_ptr<platform::Sprite> holder;
  std::shared_ptr<ListeningTestResultBoard> board;
};

TEST_F(ListeningTestScreens, RowsAreGroupedByLetterAndNumberWithTabsAndOneBoxPerLetter) {
  struct Case {
    const char* name;
    Array rows;
    std::vector<double> borders;
    std::vector<std::string> tabs, letters;
  };
  // A border is 17 where the letter changes, 7 where only the number changes and 3 inside a group:
  // A1 A1 A2 B1 gives 17, 3, 7, 17. A letter that returns after another opens a new tab but shares
  // its first box, so A B A has three tabs and two boxes.
  const Case cases[] = {
      {"A1 A1 A2 B1", {row("A", 1, true), row("A", 1, true), row("A", 2, false), row("B", 1, true)},
       {17, 3, 7, 17}, {"A", "B"}, {"A", "B"}},
      {"B then A", {row("B", 1, true), row("A", 1, true)}, {17, 17}, {"B", "A"}, {"B", "A"}},
      {"A B A", {row("A", 1, true), row("B", 1, true), row("A", 1, true)}, {17, 17, 17}, {"A", "B", "A"}, {"A", "B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same board takes one list after another, so rows, tabs or boxes left over from the case
    // before would fail the next one.
    board->setContents(c.rows);
    EXPECT_EQ(borders(), c.borders);
    EXPECT_EQ(board->tabs(), c.tabs);
    EXPECT_EQ(board->partnames(), c.letters);
    ASSERT_EQ(board->scoreBoxes().size(), c.letters.size());
    // Boxes stand 166 apart from x 320, the second at 486. The header bar ends one step after the
    // last box: 652 for two letters.
    for (std::size_t i = 0; i < c.letters.size(); ++i)
      EXPECT_DOUBLE_EQ(board->scoreBoxes()[i].view->x(), 320 + 166.0 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(board->headerBarWidth(), 320 + 166.0 * static_cast<double>(c.letters.size()));
  }
  // Reads what the last case, A B A, left on the board, so a case added after it would change what
  // is checked here.
  const auto& drawn = board->drawnRows();
  EXPECT_EQ(board->scoresByPartnames().at("A").full, 2) << "both A groups count in one box";
  EXPECT_TRUE(drawn[2].has("partName"));
}

TEST_F(ListeningTestScreens, ScoreBoxesFillInLetterOrderRoundingHalvesUp) {
  // Three of five right in A and two of five in B, hence five right answers for the animation to
  // count up.
  Array rows;
  for (int i = 0; i < 5; ++i) rows.push_back(row("A", 1, i < 3));
  for (int i = 0; i < 5; ++i) rows.push_back(row("B", 1, i < 2));
  board->setContents(rows);
  EXPECT_EQ(counts(), (std::vector<std::string>{"0/5", "0/5"}));
  // Progress runs over the right answers of both letters together: 0.5 of 5 is 2.5, rounded to 3,
  // which fills A and leaves B at 0. At 0.7 it is 3.5, rounded to 4, so one goes to B.
  board->displayScoresAnimation(0.5);
  EXPECT_EQ(counts(), (std::vector<std::string>{"3/5", "0/5"}));
  board->displayScoresAnimation(0.7);
  EXPECT_EQ(counts(), (std::vector<std::string>{"3/5", "1/5"}));

  lexoria::LessonMeta meta;
  meta.okCondition = 40;
  meta.goodCondition = 60;
  meta.greatCondition = 80;
  // The status box exists from the start but is fully transparent; it fades in as the last step,
  // after the count and the docking of the chart.
  board->showScoreForListeningTest(0.5, meta);
  ASSERT_TRUE(board->statusBox());
  EXPECT_EQ(board->statusBox()->alpha(), 0);
  // Each run goes slightly past the end of a step, so that rounding of the frame times cannot
  // leave a value short of its end.
  run(0.55);
  EXPECT_EQ(counts(), (std::vector<std::string>{"3/5", "2/5"}));
  EXPECT_NEAR(board->testChart()->rate(), 0.5, 1e-9);
  run(0.9);  // 0.5 s wait, 0.3 s docking
  EXPECT_NEAR(board->testChart()->x(), 160, 1e-6);
  EXPECT_NEAR(board->testChart()->radius(), 55, 1e-6);
  EXPECT_TRUE(board->testChart()->visible());
  run(0.55);
  EXPECT_NEAR(board->statusBox()->alpha(), 1, 1e-6);
  EXPECT_FALSE(board->testChart()->visible()) << "covered by the status box, the chart is not drawn";
  // A new list also has to clear what the finished animation left behind. The children of the
  // overlay are counted too, since an old view could stay there although the list of boxes is
  // right.
  board->setContents({row("A", 1, true)});
  EXPECT_EQ(board->scoreBoxes().size(), 1u) << "a new list replaces the boxes";
  EXPECT_EQ(board->headerOverlay()->numChildren(), 1);
}

TEST_F(ListeningTestScreens, InfoScreenLogoByCourseAndTheHelpOpensOnceAMember) {
  struct Logo {
    double course;
    const char* texture;
  };
  // Courses 1 to 4 have their own logo, and anything else falls back to the one of course 2. The
  // course is a double, so even a value that is not a number has to be caught by the fallback.
  for (const Logo& l : {Logo{1, "rehearsal_logo_rookie"}, Logo{2, "rehearsal_logo_primary"},
                        Logo{3, "rehearsal_logo_intermediate"}, Logo{4, "rehearsal_logo_advanced"},
                        Logo{0, "rehearsal_logo_primary"}, Logo{5, "rehearsal_logo_primary"},
                        Logo{6, "rehearsal_logo_primary"}, Logo{std::nan(""), "rehearsal_logo_primary"}})
    EXPECT_EQ(lexoria::ListeningTestInfoScreen::logoTexture(l.course), l.texture) << l.course;

  testsupport::TempAppFolders folders("listeninginfo");
  auto info = platform::make<lexoria::ListeningTestInfoScreen>(3);
  holder->addChild(info);
  EXPECT_FALSE(info->isActive());
  int opened = 0, pushed = 0;
  info->onNextButtonPushed = [&pushed] { ++pushed; };
  const std::string member = "00000000000000000000000000000009";
  // The second start finds the help marked as shown for this member and screen name and does not
  // call back. No frame runs before the check, so the first callback has to come during start
  // itself.
  info->start(member, "ListeningTest", [&opened] { ++opened; });
  info->start(member, "ListeningTest", [&opened] { ++opened; });
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(lexoria::LessonResults::isHelpDialogShowed(member, "ListeningTest"));
  info->activate();
  // One push both reports to the listener and switches the screen off.
  info->pushNextButton();
  EXPECT_EQ(pushed, 1);
  EXPECT_FALSE(info->isActive());
}

}  // namespace
