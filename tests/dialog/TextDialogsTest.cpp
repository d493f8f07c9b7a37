// The scroll-text, list and full-screen dialogs: where their parts go.
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "dialog/CommonListModalDialog.h"
#include "dialog/FullScreenModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "platform/display/textures/Texture.h"
#include "dialog/DialogFixture.h"

using namespace lexoria;
using platform::make;

// Checks where the scroll-text, list and full-screen dialogs put their parts, and how the first
// two react to drags and taps. Positions are read straight after construction, so layout must be
// complete before a dialog starts. Tests that drag or tap call start and settle first, so that the
// opening fade is over when the input arrives.
TEST_F(DialogFixture, ScrollFieldSpansTheDialogBelowTheHeading) {
  auto plain = make<ScrollableTextFieldModalDialog>("", "");
  EXPECT_DOUBLE_EQ(plain->scrollField()->y(), -450.5);
  EXPECT_DOUBLE_EQ(plain->scrollField()->frameHeight(), 897);
  EXPECT_DOUBLE_EQ(plain->scrollField()->contentsHeight(), 789);
  auto headed = make<ScrollableTextFieldModalDialog>("見出し", "短い本文");
  // A heading moves the field's top down by 108, from -450.5 to -342.5, and takes the same 108 off
  // its height, 897 to 789, so the bottom edge stays at 446.5.
  EXPECT_DOUBLE_EQ(headed->scrollField()->y(), -342.5);
  EXPECT_DOUBLE_EQ(headed->scrollField()->frameHeight(), 789);
  EXPECT_DOUBLE_EQ(headed->scrollField()->x(), -937);
  EXPECT_DOUBLE_EQ(headed->textField()->x(), 46);
  EXPECT_DOUBLE_EQ(headed->textField()->y(), 35);
  EXPECT_DOUBLE_EQ(headed->headingField()->x(), -916);
}

TEST_F(DialogFixture, ALongTextGrowsTheScrollContentAndScrolls) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "長い説明の行です。\n";
  auto d = make<ScrollableTextFieldModalDialog>("見出し", text);
  double textHeight = d->textField()->height();
  ASSERT_GT(textHeight, 789);
  // The text starts 35 down inside the field, so the 102 added to its height leaves 67 below the
  // last line.
  EXPECT_DOUBLE_EQ(d->scrollField()->contentsHeight(), textHeight + 102);
  d->start();
  settle();
  auto b = d->scrollField()->getBounds(&headless->stage());
  double x = b.x + 300, y = b.y + 600;
  headless->drag(x, y, x, y - 200, 4);
  headless->stepFrames(30);
  // The field's own drag threshold takes the first few pixels.
  EXPECT_GT(d->scrollField()->scrollY(), 100);
  EXPECT_LE(d->scrollField()->scrollY(), 200);
  // Pulls down 800, far more than the 200 scrolled at most, so the field is pushed past its top;
  // the frames after it let it come to rest at 0.
  headless->drag(x, y - 400, x, y + 400, 4);
  headless->stepFrames(60);
  EXPECT_NEAR(d->scrollField()->scrollY(), 0, 1e-6) << "back at the top";
}

TEST_F(DialogFixture, ListDialogPlacesButtonsAndSeparators) {
  std::vector<ActivatableButtonPtr> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(make<ActivatableButton>(platform::Texture::fromColor(800, 120, 0xFF336699)));
  auto d = make<CommonListModalDialog>(buttons);
  // Each button is 120 high with a gap of 10, so they step by 130: 10, 140, 270. Separators share
  // the y of the second and third buttons, one fewer than the buttons.
  EXPECT_DOUBLE_EQ(buttons[0]->y(), 10);
  EXPECT_DOUBLE_EQ(buttons[1]->y(), 140);
  EXPECT_DOUBLE_EQ(buttons[2]->y(), 270);
  EXPECT_DOUBLE_EQ(buttons[0]->x(), 20);
  ASSERT_EQ(d->separators().size(), 2u);
  EXPECT_DOUBLE_EQ(d->separators()[0]->y(), 140);
  EXPECT_DOUBLE_EQ(d->separators()[1]->y(), 270);
  // The last button ends at 270 + 120 = 390, so a short list does not shrink the content to fit.
  EXPECT_DOUBLE_EQ(d->modalScrollField()->contentsHeight(), 890);
  EXPECT_DOUBLE_EQ(d->modalScrollField()->x(), -450);
  EXPECT_DOUBLE_EQ(d->modalScrollField()->y(), -443);
  EXPECT_TRUE(d->listCloseButton()->isActive());
  d->start();
  settle();
  tap(*d->listCloseButton());
  // Checked without settling, while the closing fade is still under way.
  EXPECT_TRUE(d->isDismissing());
}

TEST_F(DialogFixture, FullScreenDialogButtonsStandBelowItsFrame) {
  assets->add("common_button_circleends_background", 240, 142, 0xFFFFFFFF);
  auto d = make<FullScreenModalDialog>("見出し", "本文", std::vector<std::string>{"A", "B"}, [](int) { return true; });
  EXPECT_DOUBLE_EQ(d->buttons()[0]->y(), 535);
  // A button's y is its centre, so half its height is taken off to get its top edge; the frame is
  // 662 high and ends 331 below the centre.
  EXPECT_GT(d->buttons()[0]->y() - d->buttons()[0]->height() / 2, 662 / 2.0);
  EXPECT_EQ(d->options()["color"].toNumber(), 0xFFF7C9);
}
