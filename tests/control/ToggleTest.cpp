// Toggle buttons, the radio group over them, property buttons and coloured rectangles.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "control/ActivatableButtonWithProperty.h"
#include "control/ActivatableToggleGroup.h"
#include "control/ColoredSprite.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Toggles share one log, so a test can check the order of events and not just their number.
class ToggleTest : public ::testing::Test {
protected:
  // A 100 x 100 toggle at (x, 100), active, logging its events under `tag`.
  ActivatableToggleButtonPtr makeToggle(double x, const std::string& tag) {
    auto t = make<ActivatableToggleButton>(Texture::fromColor(100, 100, 0xFF000000),
                                           Texture::fromColor(100, 100, 0xFFFFFFFF));
    t->setPosition(x, 100);
    h.stage().addChild(t);
    t->activate();
    t->addEventListener(PushCancelButton::TRIGGERED, [this, tag](Event&) { log.push_back(tag + ":triggered"); });
    t->addEventListener(ActivatableToggleButton::CHANGE, [this, tag](Event&) { log.push_back(tag + ":change"); });
    return t;
  }
  // Taps the middle of the toggle whose left edge is at x.
  void tapAt(double x) { h.tap(x + 50, 150); }

  testsupport::HeadlessEngine h;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ToggleTest, SelectionChangesTextureAndReportsOnlyRealChanges) {
  auto t = makeToggle(0, "t");
  int heard = 0;
  t->setChangeListener([&](Event&) { ++heard; });
  // A new toggle is already unselected, so this is no change and reports nothing.
  t->setIsSelected(false);
  EXPECT_TRUE(log.empty());
  t->setIsSelected(true);
  EXPECT_EQ(t->upState(), t->onTexture());
  EXPECT_EQ(t->background()->texture(), t->onTexture());
  EXPECT_EQ(log, (Log{"t:change"}));
  // A change goes both to the event listeners and to the single change listener.
  EXPECT_EQ(heard, 1);
  // The state and the texture change, but neither listener hears of it.
  t->setSelectedWithIgnoreEvent(false);
  EXPECT_EQ(t->upState(), t->offTexture());
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(heard, 1);
}

TEST_F(ToggleTest, TapTogglesAfterTheButtonHasTriggered) {
  auto t = makeToggle(0, "t");
  tapAt(0);
  EXPECT_TRUE(t->isSelected());
  // The change comes after the trigger, so a TRIGGERED listener still sees the old selection.
  EXPECT_EQ(log, (Log{"t:triggered", "t:change"}));
  tapAt(0);
  EXPECT_FALSE(t->isSelected());
  t->deactivate();
  tapAt(0);
  EXPECT_FALSE(t->isSelected());
}

TEST_F(ToggleTest, IgnoreDeselectCallsTheReselectListenerInstead) {
  auto t = makeToggle(0, "t");
  int reselected = 0;
  t->setIgnoreDeselect(true);
  t->setReselectListener([&] { ++reselected; });
  tapAt(0);
  // The first tap selects. The second would deselect, so it is turned into a call of the reselect
  // listener and the toggle stays on.
  tapAt(0);
  EXPECT_TRUE(t->isSelected());
  EXPECT_EQ(reselected, 1);
}

// Puts three toggles at x 0, 200 and 400 into one group, so tapAt(200) hits item 1.
class ToggleGroupTest : public ToggleTest {
protected:
  void SetUp() override {
    // Records the index the group holds at the moment of the report, so a test sees the new
    // selection and not just that something changed.
    group = std::make_shared<ActivatableToggleGroup>([this](Event&) { groupChanges.push_back(group->selectedIndex()); });
    for (int i = 0; i < 3; ++i) {
      items.push_back(makeToggle(i * 200, std::to_string(i)));
      group->addItem(items.back());
    }
  }
  std::shared_ptr<ActivatableToggleGroup> group;
  std::vector<ActivatableToggleButtonPtr> items;
  std::vector<int> groupChanges;
};

TEST_F(ToggleGroupTest, RequiredSelectionCannotBeTappedOff) {
  group->setIsSelectionRequired(true);  // selects the first item
  EXPECT_EQ(group->selectedIndex(), 0);
  EXPECT_TRUE(items[0]->isSelected());
  // Drops a report the automatic first selection may have made, so the checks below see the taps
  // alone.
  groupChanges.clear();
  tapAt(0);
  EXPECT_TRUE(items[0]->isSelected());
  EXPECT_EQ(group->selectedIndex(), 0);
  EXPECT_TRUE(groupChanges.empty());
  tapAt(400);
  EXPECT_EQ(group->selectedIndex(), 2);
  EXPECT_TRUE(items[2]->isSelected());
  EXPECT_FALSE(items[0]->isSelected());
  // Two toggles change, but the group reports once, with the final index.
  EXPECT_EQ(groupChanges, (std::vector<int>{2}));
  EXPECT_EQ(group->selectedItem(), items[2]);
}

TEST_F(ToggleGroupTest, WithoutRequirementTappingTheSelectedItemClearsIt) {
  tapAt(200);
  EXPECT_EQ(group->selectedIndex(), 1);
  tapAt(200);
  // -1 stands for no selection, and clearing the selection is reported like any other change.
  EXPECT_EQ(group->selectedIndex(), -1);
  EXPECT_EQ(group->selectedItem(), nullptr);
  EXPECT_EQ(groupChanges, (std::vector<int>{1, -1}));
}

TEST_F(ToggleGroupTest, IndexOutsideTheItemsIsRefused) {
  // The allowed range is -1 to 2, so these are the nearest values outside it. The message must
  // name both the refused index and the item count.
  for (int bad : {-2, 3}) {
    try {
      group->setSelectedIndex(bad);
      FAIL() << bad;
    } catch (const std::out_of_range& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(std::to_string(bad)), std::string::npos) << what;
      EXPECT_NE(what.find("3"), std::string::npos) << what;
    }
  }
  group->setSelectedIndex(1);
  // -1 is accepted and clears the selection.
  group->setSelectedIndex(-1);
  for (auto& i : items) EXPECT_FALSE(i->isSelected());
}

TEST_F(ToggleGroupTest, AddingRefusesNullAndDuplicates) {
  EXPECT_THROW(group->addItem(nullptr), std::invalid_argument);
  EXPECT_THROW(group->addItem(items[0]), std::logic_error);
  // A new item of a group without a selection is unselected, and its changes reach the group.
  auto extra = makeToggle(600, "x");
  // Selected before it joins, to show that the group's own state wins over the newcomer's.
  extra->setIsSelected(true);
  group->addItem(extra);
  EXPECT_FALSE(extra->isSelected());
  tapAt(600);
  EXPECT_EQ(group->selectedItem(), extra);
}

TEST_F(ToggleGroupTest, RemovingKeepsTheSelectionOnTheSameItem) {
  group->setIsSelectionRequired(true);
  group->setSelectedIndex(1);
  // The item in front leaves, so the same selected item moves from index 1 to 0.
  group->removeItem(items[0]);
  EXPECT_EQ(group->selectedItem(), items[1]);
  EXPECT_EQ(group->selectedIndex(), 0);
  // The selected one leaves: a required selection moves to the item now in its place.
  groupChanges.clear();
  group->removeItem(items[1]);
  EXPECT_EQ(group->selectedIndex(), 0);
  EXPECT_TRUE(items[2]->isSelected());
  // The index is 0 before and after, but it now means another item, so the group still reports.
  EXPECT_EQ(groupChanges, (std::vector<int>{0}));
  // A removed item's taps no longer reach the group.
  groupChanges.clear();
  // The removed toggle is still on the stage at x 200 and still reacts; the group just no longer
  // listens.
  tapAt(200);
  EXPECT_TRUE(groupChanges.empty());
  group->removeAllItems();
  EXPECT_EQ(group->selectedIndex(), -1);
  EXPECT_EQ(group->numItems(), 0);
}

TEST_F(ToggleGroupTest, RemovingTheLastSelectedItemFollowsTheRequirement) {
  for (bool required : {true, false}) {
    items.clear();
    // The first round would otherwise leave a group with two items. The older toggles stay on the
    // stage, which does no harm since nothing is tapped.
    SetUp();  // a fresh group of three
    group->setIsSelectionRequired(required);
    group->setSelectedIndex(2);
    group->removeItem(items[2]);
    // No item moves into the place of the last one. A required selection steps back from 2 to 1;
    // otherwise it becomes -1.
    EXPECT_EQ(group->selectedIndex(), required ? 1 : -1) << required;
    EXPECT_EQ(items[1]->isSelected(), required) << required;
  }
}

TEST_F(ToggleGroupTest, DisposeTakesTheItemsOffTheirParents) {
  // The group disposes its toggles too, so they cannot be used afterwards even though the fixture
  // still holds pointers to them.
  group->dispose();
  EXPECT_EQ(group->numItems(), 0);
  for (auto& i : items) {
    EXPECT_EQ(i->parent(), nullptr);
    EXPECT_TRUE(i->isDisposed());
  }
}

TEST(PropertyButton, PropertyIsAnObjectChangedInPlace) {
  ActivatableButtonWithProperty b(Texture::fromColor(10, 10, 0xFF000000));
  EXPECT_TRUE(b.property().isObject());
  // property() gives access to the button's own object, so a value set through it is there at the
  // next call.
  b.property().set("id", "home");
  EXPECT_EQ(b.property()["id"].asString(), "home");
}

TEST(ColoredSpriteTest, SizeChangesTheRectangleNotTheScale) {
  ColoredSprite s(0xFF123456, 100, 530);
  // The top byte of the given colour is not part of color(), which holds plain RGB.
  EXPECT_EQ(s.color(), 0x123456u);
  s.setHeight(680);
  s.setWidth(40);
  EXPECT_DOUBLE_EQ(s.height(), 680);
  EXPECT_DOUBLE_EQ(s.width(), 40);
  // A new size redraws the rectangle. If it changed the scale instead, children would be stretched
  // with it.
  EXPECT_DOUBLE_EQ(s.scaleY(), 1);
  EXPECT_DOUBLE_EQ(s.scaleX(), 1);
  // The setter drops the top byte as the constructor does, leaving 00FF00.
  s.setColor(0xAB00FF00);
  EXPECT_EQ(s.color(), 0x00FF00u);
}

}  // namespace
