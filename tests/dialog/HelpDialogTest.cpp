// Screen types of the how-to-use dialogs and their two layouts.
#include <gtest/gtest.h>

#include "dialog/DialogFixture.h"
#include "dialog/HelpDialog.h"
#include "platform/core/Trace.h"

using namespace lexoria;
using namespace platform;

namespace {

// Checks how help dialogs choose a screen type from a lesson id or a lesson kind, and how that
// type decides the picture, its place and the frame. The type tests call static lookups and open
// no dialog. The layout tests create dialogs from type names and compare positions without
// starting them, and the last test starts one and taps it. The fixture registers the title and
// five help pictures, which a dialog needs to be created at all.
class HelpDialogTest : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    assets->add("label_help_dialog_title", 300, 80, 0xFFFFFFFF);
    // One size for all five pictures means that differences in position between dialogs come from
    // their types and not from the pictures.
    for (const char* name : {"LRL_BG", "LRI_BG", "RP_BG", "how_to_use", "how_to_use_summary"})
      assets->add(name, 1700, 700, 0xFF3366CC);
  }
};

struct LessonCase {
  const char* lessonId;
  int partType;
  const char* type;
};

// The part number matters only together with the lesson's code: 9 gives the summary for WRWF but
// the plain type for WRWA, whose summary comes at 6.
TEST_F(HelpDialogTest, LessonIdsGiveTheirScreenTypes) {
  const LessonCase cases[] = {
      {"R201604LRLA03", -1, "TYPE_LRLA"},        {"P201612PPZA01", -1, "TYPE_PP"},
      {"P201612RPZA01", -1, "TYPE_RP"},          {"R201604FIZA03", -1, "TYPE_FIZA"},
      {"R201604FIZB03", -1, "TYPE_FIZB"},        {"R201604WRWF03", 9, "TYPE_WRWF_SUMMARY"},
      {"R201604WRWA03", 6, "TYPE_WRWA_SUMMARY"}, {"R201604WRWA03", 9, "TYPE_WRWA"},
      {"R201604WRWF03", -1, "TYPE_WRWF"},        {"R201604RERB03", -1, "TYPE_RERB"},
      {"R201604SCSC01", -1, "TYPE_SCSC"},        {"R201600AC", -1, "TYPE_LRLA"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelpDialog::typeFromLessonID(LessonID(c.lessonId), c.partType), c.type) << c.lessonId << " " << c.partType;

  // Capturing starts after the table has run, so the traces can come only from the single call
  // below.
  ScopedTraceCapture traces;
  HelpDialog::typeFromLessonID(LessonID("R201604WRWF03"), 9);
  EXPECT_TRUE(traces.contains("typecode:WRWF"));
  EXPECT_TRUE(traces.contains("typecode:WRWF_SUMMARY"));
}

// The second number separates the rows of kind 9, where 1 and 2 give A and 5 gives B. Kind 7 has
// no help, which is an empty optional and not an error.
TEST_F(HelpDialogTest, LessonKindsGiveTheDoorTypes) {
  const std::tuple<int, int, std::optional<std::string>> cases[] = {
      {9, 2, "TYPE_N141_A"}, {9, 1, "TYPE_N141_A"}, {9, 5, "TYPE_N141_B"}, {7, 0, std::nullopt},
      {1, 0, "TYPE_N190"},   {6, 0, "TYPE_N180"},   {8, 0, "TYPE_N130"},   {10, 0, "TYPE_N171"},
      {11, 0, "TYPE_N172"},  {12, 0, "TYPE_SASA"},  {15, 0, "TYPE_SDSD"},
  };
  for (const auto& [kind, course, type] : cases)
    EXPECT_EQ(HelpDialog::typeFromLessonKind(kind, course), type) << kind << " " << course;
}

TEST_F(HelpDialogTest, AssetListsNameTheTypesAtlas) {
  auto list = HelpDialog::getDisplayHelpAssetsList("TYPE_N172");
  EXPECT_EQ(list, HelpDialog::getDisplayHelpAssetsList("TYPE_N171"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].asString(), "images/qv_pela/QV_APP_0039/how_to_use_goi.atf");
  EXPECT_EQ(list[1].asString(), "images/qv_pela/QV_APP_0039/how_to_use_goi.xml");
  EXPECT_EQ(HelpDialog::assetList.size(), 6u);
}

TEST_F(HelpDialogTest, FramedLayoutKeepsTheFrameAndPlacesThePictureByItsOffsets) {
  ScopedTraceCapture traces;
  auto lrla = HelpDialog::create("TYPE_LRLA");
  EXPECT_TRUE(traces.contains("help dialog type:TYPE_LRLA"));
  EXPECT_TRUE(lrla->frame()->parent());
  ASSERT_TRUE(lrla->titleBar());
  EXPECT_EQ(lrla->titleBar()->x(), -994);
  EXPECT_EQ(lrla->titleBar()->y(), -495);
  auto lria = HelpDialog::create("TYPE_LRIA");
  auto rp = HelpDialog::create("TYPE_RP");
  // From top to bottom the pictures go RP, LRLA 20 lower, then LRIA another 60 lower, 80 below RP.
  EXPECT_DOUBLE_EQ(lria->picture()->y() - lrla->picture()->y(), 60);
  EXPECT_DOUBLE_EQ(lrla->picture()->y() - rp->picture()->y(), 20);
  EXPECT_DOUBLE_EQ(lrla->picture()->x(), 991 - 45);
  EXPECT_NEAR(lrla->closeButton()->x(), 938, 1e-9);
  // The panel is 990 high around its centre, so its top is at -495, level with the title bar; 56
  // further down is -439.
  EXPECT_NEAR(lrla->closeButton()->y(), -990 / 2.0 + 56, 1e-9);  // inside the panel's corner
}

TEST_F(HelpDialogTest, PictureLayoutDropsTheFrameAndStartsBelowThePanelsTop) {
  auto d = HelpDialog::create("TYPE_N180");
  EXPECT_FALSE(d->frame()->parent());
  EXPECT_FALSE(d->titleBar());
  EXPECT_DOUBLE_EQ(d->picture()->y(), -d->options()["height"].toNumber() / 2 + 20);
  // The picture's x is relative to the contents, so their own x is added to get its place in the
  // contents' parent.
  EXPECT_DOUBLE_EQ(d->picture()->x() + d->contents()->x(), 1105);

  auto summary = HelpDialog::create(HelpDialog::TYPE_WRWF_SUMMARY);
  auto img = std::dynamic_pointer_cast<Image>(summary->picture());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->texture(), AssetLookup::getTexture("how_to_use_summary"));
}

// The fixture registers no picture for this type, so creation has to throw instead of giving a
// dialog with a gap.
TEST_F(HelpDialogTest, APictureThatIsNotLoadedMakesNoDialog) {
  EXPECT_THROW(HelpDialog::create("TYPE_LRTA"), std::exception);
}

TEST_F(HelpDialogTest, OnlyTheCloseButtonClosesIt) {
  auto d = HelpDialog::create("TYPE_N180");
  bool dismissed = false;
  d->setOnDismissed([&] { dismissed = true; });
  d->start();
  settle();
  headless->tap(200, 1100);  // the veil
  // Gives a wrongly started closing fade time to finish; checked at once, the flag would be false
  // either way.
  settle();
  EXPECT_FALSE(dismissed);
  tap(*d->closeButton());
  settle();
  EXPECT_TRUE(dismissed);
}

}  // namespace
