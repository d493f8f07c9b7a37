// The writing top: rows by training id as text, stamps of cleared trainings, the done effect on
// the last cleared row of the training the door hands back, and its buttons waiting for the list.
#include "ShortTermFixture.h"

#include "dialog/HelpDialog.h"

using namespace lexoria;
using namespace shorttermtest;
using platform::Value;

namespace {

// Each test drives the real scene through the scripted client. It fills ShortTermClient's static
// fields first, because a request copies them at the moment it arrives.
class WritingTop : public ShortTermFixture {
protected:
  void SetUp() override {
    // The base goes first: it starts the application and sets up the member under whose id the
    // next line saves.
    ShortTermFixture::SetUp();
    LessonResults::saveHelpDialogShowed(kMember, HelpDialog::TYPE_N141_B);
  }
  static std::shared_ptr<ST_LessonHistory> training(const std::string& id, const std::string& title,
                                                    std::uint32_t cleared, std::uint32_t month) {
    // The rows share one lesson id and lessonOrder 1, so a sorted result can only come from the
    // training ids.
    auto r = row("R201604WRWA01", "ライティング", 1);
    r->trainingId = id;
    r->appThemeTitle = title;
    r->allClearedFlg = cleared;
    r->monthId = month;
    return r;
  }
  std::shared_ptr<SceneWritingTop> top(Value params = Value::object()) {
    return enter<SceneWritingTop>(SceneNames::WRITING_TOP, std::move(params));
  }
  static std::vector<std::string> titles(const SceneWritingTop& t) {
    std::vector<std::string> v;
    for (const auto& r : t.rows()) v.push_back(r.history->appThemeTitle);
    return v;
  }
};

TEST_F(WritingTop, RowsByTrainingIdAsTextWithStampsAndTheirMonth) {
  // Must be set before the scene is entered, so that the buttons can be seen while its request is
  // still open.
  ShortTermClient::holdHistory = true;
  ShortTermClient::history.lessonHistoryList = {training("b", "自己紹介", 1, 5), training("9", "夏休み", 0, 6),
                                                training("c", "手紙", 0, 7), training("10", "町の紹介", 1, 8),
                                                training("a", "好きなもの", 0, 9)};
  auto t = top(Value::object({{"lessonKind", 9}}));
  ASSERT_TRUE(t);
  for (const char* id : {"help_btn", "close_btn"})
    EXPECT_FALSE(std::dynamic_pointer_cast<ActivatableButton>(t->byId(id))->isActive()) << id << " waits for the list";
  ShortTermClient::deliver();
  for (const char* id : {"help_btn", "close_btn"})
    EXPECT_TRUE(std::dynamic_pointer_cast<ActivatableButton>(t->byId(id))->isActive()) << id;
  ASSERT_EQ(ShortTermClient::historyCalls.size(), 1u);
  const auto& c = ShortTermClient::historyCalls[0];
  EXPECT_EQ((std::vector<std::uint32_t>{c.course, c.year, c.month, c.kind}), (std::vector<std::uint32_t>{3, 1, 0, 9}));
  EXPECT_EQ(c.screenId, "QV_APP_N204");
  // Compared as text, "10" comes before "9" because '1' is less than '9', and digits come before
  // letters: 10, 9, a, b, c. By number, 9 would lead.
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"町の紹介", "夏休み", "好きなもの", "自己紹介", "手紙"}));
  std::vector<bool> stamps;
  for (const auto& r : t->rows()) stamps.push_back(r.stamp != nullptr);
  // In shown order the cleared rows are "10" and "b", so the stamps sit at positions 0 and 3.
  EXPECT_EQ(stamps, (std::vector<bool>{true, false, false, true, false}));
  EXPECT_FALSE(t->effectRow()) << "entered from the home: stamps only";
  ASSERT_TRUE(settled());
  shot("shortterm_writing_top");
  // Row 2 is training "a", made with month 9. The client still holds replies here, but it records
  // a call before holding it, so the door's request can be checked unanswered.
  tapObject(t->rows()[2].button);
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::SHORT_TERM_DOOR && stackIdle(); }));
  ASSERT_FALSE(ShortTermClient::historyCalls.empty());
  EXPECT_EQ(ShortTermClient::historyCalls.back().month, 9u) << "the door lists the training's month";
  EXPECT_EQ(ShortTermClient::historyCalls.back().kind, 9u);
}

TEST_F(WritingTop, TheEffectPlaysOnlyOnTheLastClearedRowOfTheHandedTraining) {
  struct Case {
    const char* effectId;
    // The index expected in shown order, or nullopt where no effect may play.
    std::optional<std::size_t> row;
  };
  // Rows as shown: a (cleared), b (cleared), b (cleared), c (not cleared).
  for (const Case& c : {Case{"b", 2}, Case{"c", std::nullopt}, Case{"z", std::nullopt}}) {
    // Given as c, b, a, b and shown as a, b, b, c. "b" matches rows 1 and 2, both cleared, so the
    // last one, 2, is expected. "c" matches a row that is not cleared, and "z" matches none.
    ShortTermClient::history.lessonHistoryList = {training("c", "C", 0, 1), training("b", "B1", 1, 2),
                                                  training("a", "A", 1, 3), training("b", "B2", 1, 4)};
    auto t = top(Value::object({{"effectId", c.effectId}}));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->effectRow(), c.row) << c.effectId;
    if (c.row) {
      ASSERT_TRUE(pumpUntil([&] { return t->isDoneEffectRunning(); })) << "after the dimming";
      // Counted while the effect runs, before the wait for its end.
      EXPECT_EQ(starsOn(*t), SceneWritingTop::MAX_STAR_DRAW_NUMBER);
      ASSERT_TRUE(pumpUntil([&] { return !t->isDoneEffectRunning(); }));
    } else {
      ASSERT_TRUE(settled());
      EXPECT_FALSE(t->isDoneEffectRunning());
    }
    // Leaves for another scene before the next case. enter() waits for a scene name, and the old
    // writing top would already satisfy that wait.
    StoryBoard::gotoScene(Value(SceneNames::TRANSITION), Value::object({{"time", 0}}));
    ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TRANSITION && stackIdle(); }));
  }
}

}  // namespace
