// The speaking door: the speaking style from the content flags, the parts in their order with
// their rings, no title without rows, the first-visit help and the part door's parameters.
#include "ShortTermFixture.h"

#include "dialog/HelpDialog.h"

using namespace lexoria;
using namespace shorttermtest;
using platform::Value;

namespace {

// Checks how the speaking door chooses its style number, which request it sends, and how history
// rows become part buttons with rings. In the style choice speakingEikenFlg gives 1 and wins when
// both flags are set, speakingPlixFlg alone gives 2, and neither flag or an empty object gives 0.
// The door tests fill the client's history before entering, then read the recorded call and the
// scene's widgets.
TEST(SpeakingStyle, OutsideTestStyleFirstThenTheMakers) {
  struct Case {
    const char* flags;
    std::uint32_t month;
  };
  for (const Case& c : {Case{R"({"speakingEikenFlg":1,"speakingPlixFlg":0})", 1}, Case{R"({"speakingEikenFlg":0,"speakingPlixFlg":1})", 2},
                        Case{R"({"speakingEikenFlg":0,"speakingPlixFlg":0})", 0}, Case{R"({"speakingEikenFlg":1,"speakingPlixFlg":1})", 1},
                        Case{"{}", 0}})
    EXPECT_EQ(SceneSpeakingDoor::speakingStyle(platform::parseJson(c.flags).value), c.month) << c.flags;
}

class SpeakingDoor : public ShortTermFixture {
protected:
  static std::shared_ptr<ST_LessonHistory> part(std::uint32_t kind, std::uint32_t answer) {
    auto r = row("R201604SASA01", "", 1);
    r->lessonKind = kind;
    r->partAnswer = answer;
    r->shortTermContentTypeName = "スピーキング";
    return r;
  }
};

// The third part has two rows, 30 and 50, and its ring shows 0.5, so the values are neither added
// (0.8) nor averaged (0.4). Kind 14 has no row and stays at 0, and the row of kind 9 belongs to no
// part and changes nothing.
TEST_F(SpeakingDoor, PartsRingsTitleAndTheFirstVisitHelp) {
  ShortTermClient::history.lessonHistoryList = {part(12, 100), part(13, 0), part(15, 30), part(15, 50), part(9, 80)};
  auto d = enter<SceneSpeakingDoor>(SceneNames::SPEAKING_DOOR);
  ASSERT_TRUE(d);
  ASSERT_EQ(ShortTermClient::historyCalls.size(), 1u);
  const auto& c = ShortTermClient::historyCalls[0];
  EXPECT_EQ((std::vector<std::uint32_t>{c.course, c.year, c.month, c.kind}), (std::vector<std::uint32_t>{3, 1, 2, 0}));
  EXPECT_EQ(c.screenId, "QV_APP_N221");
  std::vector<std::uint32_t> kinds;
  double lastX = -1;
  for (const auto& p : SceneSpeakingDoor::PARTS()) {
    kinds.push_back(p.lessonKind);
    const double x = d->byId(p.buttonId)->x();
    EXPECT_GT(x, lastX) << "left to right";
    lastX = x;
  }
  EXPECT_EQ(kinds, (std::vector<std::uint32_t>{12, 13, 15, 14}));
  // Follows the order of PARTS and not the kind number: index 2 is kind 15, index 3 is kind 14.
  const double rates[] = {1.0, 0.0, 0.5, 0.0};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(d->gauge(i)->rate(), rates[i]) << i;
  ASSERT_TRUE(d->title());
  EXPECT_EQ(d->title()->text(), "スピーキング");
  EXPECT_TRUE(LessonResults::isHelpDialogShowed(kMember, "QV_APP_N221"));
  ASSERT_TRUE(pumpUntil([] { return ModalDialog::openDialogCount() == 1; })) << "the how-to-use picture";

  record(SceneNames::SPEAKING_PART_DOOR);
  // Index 2 again means kind 15, and the month 2 of the request goes along to the part door.
  d->partTapped(2);
  ASSERT_TRUE(reached(SceneNames::SPEAKING_PART_DOOR));
  EXPECT_EQ(platform::toJson(entered.back().params), R"({"courseId":3,"monthId":2,"lessonKind":15})");
}

TEST_F(SpeakingDoor, NoRowsNoTitleAndALaterVisitOpensNoHelp) {
  // Must be stored before the scene is entered, as entering is what opens the help and sets this
  // mark.
  LessonResults::saveHelpDialogShowed(kMember, "QV_APP_N221");
  auto d = enter<SceneSpeakingDoor>(SceneNames::SPEAKING_DOOR);
  ASSERT_TRUE(d);
  ASSERT_TRUE(settled());
  shot("shortterm_speaking_door_empty");
  EXPECT_FALSE(d->title());
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
  for (const auto& p : SceneSpeakingDoor::PARTS())
    EXPECT_TRUE(std::dynamic_pointer_cast<ActivatableButton>(d->byId(p.buttonId))->isActive()) << "active whatever the rows";
}

}  // namespace
