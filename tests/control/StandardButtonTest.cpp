// Size, slicing, tint and label placement of the standard text button.
#include <gtest/gtest.h>

#include <string>

#include "WyPlatform/button/StandardButton.h"
#include "control/FakeAssets.h"
#include "platform/display/text/FontRegistry.h"
#include "platform/uikit/Scale3Image.h"
#include "platform/uikit/Scale9Image.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Registers the fonts once, because button sizes depend on measured label text, and gives each
// test an engine and the fake button textures.
class StandardButtonTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { FontRegistry::shared().registerEmbeddedFaces(); }
  // The textures must exist before a button is made, since the constructor throws when one is
  // missing.
  void SetUp() override { assets->addButtonTextures(); }

  // Sizes of the sliced pieces are valid only after a step, so buttons whose pieces are checked go
  // through here.
  std::shared_ptr<StandardButton> onStage(std::shared_ptr<StandardButton> b) {
    h.stage().addChild(b);
    h.step();  // validates the sliced images
    return b;
  }

  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
};

// The smallest size a style gives to a button whose label needs less room.
struct SizeCase {
  const char* style;
  double width, height;
};

TEST_F(StandardButtonTest, ShortLabelsGiveTheStyleMinimumSize) {
  const SizeCase cases[] = {{"STANDARD", 512, 165}, {"CIRCLEENDED", 594, 142}, {"DEBUG", 300, 150}, {"APPTOP", 300, 150}};
  for (const auto& c : cases) {
    // The name picks the style and also marks a failing case in the output. Any name not listed
    // falls through to STYLE_APPTOP.
    const Value& style = std::string(c.style) == "STANDARD"      ? StandardButton::STYLE_STANDARD
                         : std::string(c.style) == "CIRCLEENDED" ? StandardButton::STYLE_CIRCLEENDED
                         : std::string(c.style) == "DEBUG"       ? StandardButton::STYLE_DEBUG
                                                                 : StandardButton::STYLE_APPTOP;
    auto b = onStage(make<StandardButton>("OK", nullptr, false, style));
    // The touch area; a label offset may reach past it (1.5 in the debug style).
    EXPECT_DOUBLE_EQ(b->background()->width(), c.width) << c.style;
    EXPECT_DOUBLE_EQ(b->background()->height(), c.height) << c.style;
    // The picture must be as wide as the touch area, with no edge that reacts but shows nothing.
    EXPECT_DOUBLE_EQ(b->backgroundImage()->width(), c.width) << c.style;
    b->removeFromParent(true);
  }
}

TEST_F(StandardButtonTest, LongLabelWidensTheButtonAndStretchesOnlyTheMiddle) {
  const std::string longText = "とても長いボタンのラベルがここに入ります";
  auto b = onStage(make<StandardButton>(longText));
  double w = b->labelField()->width();
  // The label has to be wider than the 512 px minimum, or the stretching below would not be
  // tested.
  ASSERT_GT(w, 512);
  EXPECT_DOUBLE_EQ(b->width(), w);
  auto* nine = dynamic_cast<Scale9Image*>(b->backgroundImage().get());
  ASSERT_NE(nine, nullptr);
  const auto& pieces = nine->pieceRects();
  ASSERT_EQ(pieces.size(), 9u);
  // Pieces run row by row: 0 is the top left corner, 2 the top right and 4 the centre.
  EXPECT_DOUBLE_EQ(pieces[0].width, 40);  // corners unchanged
  EXPECT_DOUBLE_EQ(pieces[0].height, 40);
  EXPECT_DOUBLE_EQ(pieces[2].width, 40);
  // The centre takes what two 40 px corners leave, for example 520 of a 600 px button.
  EXPECT_DOUBLE_EQ(pieces[4].width, w - 80);

  // This style has a larger minimum width, 594, so the text is doubled to get past it.
  auto c = onStage(make<StandardButton>(longText + longText, nullptr, false, StandardButton::STYLE_CIRCLEENDED));
  auto* three = dynamic_cast<Scale3Image*>(c->backgroundImage().get());
  ASSERT_NE(three, nullptr);
  ASSERT_EQ(three->pieceRects().size(), 3u);
  EXPECT_DOUBLE_EQ(three->pieceRects()[0].width, 80);
  EXPECT_DOUBLE_EQ(three->pieceRects()[2].width, 80);
  // Three pieces side by side: two 80 px ends keep their round shape and the middle takes the
  // rest.
  EXPECT_DOUBLE_EQ(three->pieceRects()[1].width, c->background()->width() - 160);
  EXPECT_GE(c->background()->height(), 142);
}

TEST_F(StandardButtonTest, OnlyTheBackgroundIsTinted) {
  // The third argument turns the highlight on, which gives red; without it the button is grey.
  auto b = onStage(make<StandardButton>("OK", nullptr, true));
  auto* bg = dynamic_cast<SlicedImage*>(b->backgroundImage().get());
  auto* over = dynamic_cast<SlicedImage*>(b->overlayImage().get());
  EXPECT_EQ(bg->color(), StandardButton::COLOR_RED);
  EXPECT_EQ(b->color(), StandardButton::COLOR_RED);
  // White leaves a texture's own colours unchanged, so the overlay and label keep their look
  // whatever the button's colour.
  EXPECT_EQ(over->color(), 0xFFFFFFu);
  b->setHighLighted(false);
  EXPECT_EQ(b->color(), StandardButton::COLOR_GRAY);
  b->setColor(0x123456);
  EXPECT_EQ(bg->color(), 0x123456u);
  EXPECT_EQ(over->color(), 0xFFFFFFu);
  EXPECT_EQ(b->labelField()->color(), 0xFFFFFFu);
}

TEST_F(StandardButtonTest, LabelSitsAtTheCentrePlusTheStyleOffset) {
  auto b = onStage(make<StandardButton>("OK"));
  const auto& label = b->labelField();
  EXPECT_DOUBLE_EQ(label->x(), 256);
  // Half of 165 is 82.5, and the style lifts the label by 7, to 75.5. The pivot in the middle of
  // the label makes x 256 the centre of the 512 px width.
  EXPECT_DOUBLE_EQ(label->y(), 165 / 2.0 - 7);
  EXPECT_DOUBLE_EQ(label->pivotX(), label->width() / 2);
  EXPECT_EQ(label->fontName(), "StandardJapaneseFont");
  EXPECT_DOUBLE_EQ(label->fontSize(), 49.6);
  EXPECT_TRUE(label->bold());
  // Background, overlay and label lie above the transparent touch area, in that order.
  const auto& kids = b->contents()->children();
  // Later children are drawn over earlier ones, so this order keeps the label on top.
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0], b->background());
  EXPECT_EQ(kids[1], b->backgroundImage());
  EXPECT_EQ(kids[2], b->overlayImage());
  EXPECT_EQ(kids[3], label);
}

TEST_F(StandardButtonTest, StartsInactiveAndCallsOnPushOncePerTapWhenActive) {
  int pushes = 0;
  auto b = onStage(make<StandardButton>("OK", [&] { ++pushes; }));
  b->setPosition(100, 100);
  // The button is at (100, 100) and 512 x 165 in size, so this is its centre. The same tap is
  // repeated after activate(), so only the active state differs.
  h.tap(356, 182);
  EXPECT_EQ(pushes, 0);
  EXPECT_FALSE(b->isActive());
  b->activate();
  h.tap(356, 182);
  EXPECT_EQ(pushes, 1);
}

TEST_F(StandardButtonTest, SettingTheSizeStretchesBackgroundOverlayAndTouchArea) {
  auto b = onStage(make<StandardButton>("OK"));
  b->setWidth(800);
  b->setHeight(200);
  // The new size reaches the sliced pictures at the next step.
  h.step();
  EXPECT_DOUBLE_EQ(b->width(), 800);
  EXPECT_DOUBLE_EQ(b->height(), 200);
  EXPECT_DOUBLE_EQ(b->overlayImage()->width(), 800);
  EXPECT_DOUBLE_EQ(b->background()->width(), 800);
  // The size goes to the parts themselves and the scale stays 1, so corners and label are not
  // stretched.
  EXPECT_DOUBLE_EQ(b->scaleX(), 1);
}

TEST_F(StandardButtonTest, MissingTextureGivesTheAssetError) {
  // Without any source every lookup fails, even though the fixture has registered the textures.
  AssetLookup::setSource(nullptr);
  try {
    StandardButton b("OK");
    // Reached only if the constructor did not throw.
    FAIL();
  } catch (const Error& e) {
    // Group and atlas are both empty, hence the two slashes before the name. The background is the
    // first texture looked up.
    EXPECT_STREQ(e.what(), "[SpriteManager] Texture //common_button_standard_background is not loaded.");
    EXPECT_EQ(e.id(), -1);
  }
}

}  // namespace
