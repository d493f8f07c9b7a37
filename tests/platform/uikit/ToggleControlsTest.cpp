/*
 * Taps tab bars and check boxes at stage points and compares their selection with the "change"
 * events they send. A frame runs before the first tap, since positions and sizes come from the
 * layout. Taps and calls from code both report a change, but only when the selection really
 * changes, and disabling a control stops the taps alone.
 */
#include <gtest/gtest.h>

#include "UiKitFixture.h"
#include "platform/display/objects/Quad.h"
#include "platform/uikit/Check.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/Theme.h"

using namespace platform;

TEST_F(UiKitTest, TabBarSelectsTheTappedTab) {
  auto bar = make<TabBar>();
  bar->setGap(48);
  bar->setDataProvider({{"", Texture::fromColor(200, 80, 0xFF888888), Texture::fromColor(200, 80, 0xFFFFFFFF)},
                        {"", Texture::fromColor(200, 80, 0xFF888888), Texture::fromColor(200, 80, 0xFFFFFFFF)}});
  bar->setPosition(100, 100);
  std::vector<int> changes;
  bar->addEventListener("change", [&](Event&) { changes.push_back(bar->selectedIndex()); });
  stage().addChild(bar);
  frame();
  EXPECT_EQ(bar->selectedIndex(), 0);
  EXPECT_TRUE(bar->tabAt(0)->isSelected());
  EXPECT_EQ(bar->tabAt(1)->x(), 248);  // 200 wide, 48 apart
  // Two tabs of 200 and one gap of 48 make 448; no gap follows the last tab.
  EXPECT_EQ(bar->width(), 448);

  // The bar's x of 100 plus the second tab's offset of 248, then 10 into that tab.
  tap(100 + 248 + 10, 120);
  EXPECT_EQ(bar->selectedIndex(), 1);
  EXPECT_FALSE(bar->tabAt(0)->isSelected());
  EXPECT_TRUE(bar->tabAt(1)->isSelected());
  tap(100 + 248 + 10, 120);  // the selected tab again: no change
  EXPECT_EQ(changes, (std::vector<int>{1}));

  bar->setIsEnabled(false);
  tap(110, 120);
  EXPECT_EQ(bar->selectedIndex(), 1);
  EXPECT_FALSE(bar->tabAt(0)->isEnabled());

  // A disabled bar ignores taps but still obeys code, and this change is reported like one from a
  // tap.
  bar->setSelectedIndex(0);
  EXPECT_EQ(changes, (std::vector<int>{1, 0}));
  // With two tabs only 0 and 1 are valid here; other values throw instead of being clamped.
  EXPECT_THROW(bar->setSelectedIndex(2), std::out_of_range);
  EXPECT_THROW(bar->setSelectedIndex(-1), std::out_of_range);
}

TEST_F(UiKitTest, CheckTogglesOnTapAndReportsChange) {
  auto check = make<Check>();
  check->setLabel("リスニング");
  check->setPosition(100, 100);
  int changes = 0;
  check->addEventListener("change", [&](Event&) { ++changes; });
  stage().addChild(check);
  frame();
  ASSERT_GT(check->width(), 32);  // box and label
  // Icons are compared by identity, so this pointer is enough to see that ticking swaps the icon
  // object.
  DisplayObject* unticked = check->currentIcon();
  tap(110, 100 + check->height() / 2);
  EXPECT_TRUE(check->isSelected());
  frame();
  // The icon is read after a frame, while isSelected() is already right straight after the tap.
  EXPECT_NE(check->currentIcon(), unticked);
  tap(110, 100 + check->height() / 2);
  EXPECT_FALSE(check->isSelected());
  EXPECT_EQ(changes, 2);
  // Released outside: no tap.
  touches->update(1, "began", 110, 110, 10);
  touches->update(1, "ended", 1500, 900, 11);
  EXPECT_FALSE(check->isSelected());
  check->setIsEnabled(false);
  tap(110, 100 + check->height() / 2);
  EXPECT_FALSE(check->isSelected());
  check->setIsSelected(true);  // from code: one "change"
  check->setIsSelected(true);
  // Two from the taps and one from the first setIsSelected(true); setting the value it already has
  // sends nothing.
  EXPECT_EQ(changes, 3);
}

TEST_F(UiKitTest, CheckKeepsIconsGivenByTheTheme) {
  Theme theme(stage());
  auto icon = make<Quad>(20, 20, 0x00FF00);
  theme.setInitializerForClass<Check>([&](Check& c) { c.setDefaultIcon(icon); });
  auto check = make<Check>();
  stage().addChild(check);
  frame();
  EXPECT_EQ(check->currentIcon(), icon.get());
  ASSERT_NE(check->selectedIcon(), nullptr);  // the plain ticked box fills the gap
  check->setIsSelected(true);
  frame();
  // Ticking has to move on from the theme's icon to the separate ticked one, although the theme
  // set only the default.
  EXPECT_EQ(check->currentIcon(), check->selectedIcon().get());
}
