/*
 * Checks how sliced and tiled images divide their area into pieces. Each test builds an image,
 * puts it on the fixture's stage and runs a frame; the piece rectangles read afterwards reflect
 * the sizes set before that frame. Pieces are listed from the top left, row by row, and empty ones
 * are left out, so an index can mean another piece once the image gets narrow. The tint test reads
 * pixels from the engine instead.
 */
#include <gtest/gtest.h>

#include "UiKitFixture.h"
#include "platform/display/textures/Texture.h"
#include "platform/uikit/Scale3Image.h"
#include "platform/uikit/Scale9Image.h"
#include "platform/uikit/TiledImage.h"

using namespace platform;


TEST_F(UiKitTest, Scale9ImageKeepsCornersAndStretchesTheRest) {
  auto tex = Texture::fromColor(16, 16, 0xFFFFFFFF);
  auto textures = std::make_shared<Scale9Textures>(tex, Rectangle{4, 4, 8, 8});
  auto img = make<Scale9Image>(textures);
  // Until a size is set, the image takes that of its texture.
  EXPECT_EQ(img->width(), 16);
  stage().addChild(img);
  frame();
  ASSERT_EQ(img->pieceRects().size(), 9u);
  EXPECT_EQ(img->pieceRects()[0], (Rectangle{0, 0, 4, 4}));
  EXPECT_EQ(img->pieceRects()[8], (Rectangle{12, 12, 4, 4}));

  img->setSize(100, 40);
  frame();
  ASSERT_EQ(img->pieceRects().size(), 9u);
  EXPECT_EQ(img->pieceRects()[0], (Rectangle{0, 0, 4, 4}));
  // The centre column gets what the borders leave, 100 - 4 - 4 = 92, and the centre row 40 - 4 - 4
  // = 32.
  EXPECT_EQ(img->pieceRects()[1], (Rectangle{4, 0, 92, 4}));
  EXPECT_EQ(img->pieceRects()[4], (Rectangle{4, 4, 92, 32}));
  EXPECT_EQ(img->pieceRects()[8], (Rectangle{96, 36, 4, 4}));

  // Narrower than both borders: they shrink equally and no centre column is drawn.
  img->setSize(6, 40);
  frame();
  // The borders want 4 + 4 = 8 but have 6, so each shrinks to 3. Two columns in three rows make
  // six pieces, and index 1 is now the top right corner.
  ASSERT_EQ(img->pieceRects().size(), 6u);
  EXPECT_EQ(img->pieceRects()[0], (Rectangle{0, 0, 3, 4}));
  EXPECT_EQ(img->pieceRects()[1], (Rectangle{3, 0, 3, 4}));

  // Texture scale multiplies the borders.
  img->setTextureScale(2);
  img->setSize(100, 40);
  frame();
  EXPECT_EQ(img->pieceRects()[0], (Rectangle{0, 0, 8, 8}));

  // The centre would end at 4 + 20 = 24, beyond the 16 px wide texture.
  EXPECT_THROW(Scale9Textures(tex, Rectangle{4, 4, 20, 8}), std::invalid_argument);
  EXPECT_THROW(Scale9Image(nullptr), std::invalid_argument);
}

TEST_F(UiKitTest, Scale3ImageStretchesOnlyTheMiddle) {
  auto tex = Texture::fromColor(240, 142, 0xFFFFFFFF);
  auto h = make<Scale3Image>(std::make_shared<Scale3Textures>(tex, 80, 80));
  h->setSize(594, 142);
  stage().addChild(h);
  frame();
  ASSERT_EQ(h->pieceRects().size(), 3u);
  EXPECT_EQ(h->pieceRects()[0], (Rectangle{0, 0, 80, 142}));
  // The middle gets 594 - 80 - 80 = 434, so the last piece starts at 514.
  EXPECT_EQ(h->pieceRects()[1], (Rectangle{80, 0, 434, 142}));
  EXPECT_EQ(h->pieceRects()[2], (Rectangle{514, 0, 80, 142}));
  // Half as tall: the ends keep their proportions.
  h->setSize(594, 71);
  frame();
  // Height sets the scale of the ends: 71 / 142 = 0.5 turns 80 into 40, and the right end moves to
  // 594 - 40 = 554.
  EXPECT_EQ(h->pieceRects()[0], (Rectangle{0, 0, 40, 71}));
  EXPECT_EQ(h->pieceRects()[2], (Rectangle{554, 0, 40, 71}));

  auto v = make<Scale3Image>(std::make_shared<Scale3Textures>(Texture::fromColor(20, 30, 0xFFFFFFFF), 10, 10,
                                                              Scale3Direction::VERTICAL));
  v->setSize(20, 100);
  stage().addChild(v);
  frame();
  ASSERT_EQ(v->pieceRects().size(), 3u);
  // In the vertical direction the ends keep their 10 px height and the middle takes 100 - 10 - 10
  // = 80.
  EXPECT_EQ(v->pieceRects()[1], (Rectangle{0, 10, 20, 80}));
  // The two regions add up to 280, more than the 240 px the texture has.
  EXPECT_THROW(Scale3Textures(tex, 200, 80), std::invalid_argument);
  EXPECT_THROW(Scale3Textures(tex, 0, 80, "diagonal"), std::invalid_argument);
}

TEST_F(UiKitTest, TiledImageRepeatsAndCrops) {
  auto img = make<TiledImage>(Texture::fromColor(10, 10, 0xFFFFFFFF));
  img->setSize(25, 15);
  stage().addChild(img);
  frame();
  // A 25 by 15 area needs three columns and two rows of 10 px tiles. The last column is cropped to
  // 5 wide and the last row to 5 high.
  ASSERT_EQ(img->pieceRects().size(), 6u);
  EXPECT_EQ(img->pieceRects()[2], (Rectangle{20, 0, 5, 10}));
  EXPECT_EQ(img->pieceRects()[5], (Rectangle{20, 10, 5, 5}));
}

TEST_F(UiKitTest, TintColoursTheDrawnPixels) {
  auto tex = Texture::fromColor(16, 16, 0xFFFFFFFF);
  auto img = make<Scale9Image>(std::make_shared<Scale9Textures>(tex, Rectangle{4, 4, 8, 8}));
  img->setSize(200, 100);
  img->setPosition(100, 100);
  img->setColor(0xFB7765);
  stage().addChild(img);
  frame();
  // The texture is white, so the tint comes through unchanged. The image starts at 100, which puts
  // 102 inside the 4 px corner.
  EXPECT_EQ(engine->readPixel(102, 102) & 0xFFFFFF, 0xFB7765u);  // corner
  EXPECT_EQ(engine->readPixel(200, 150) & 0xFFFFFF, 0xFB7765u);  // centre
  // The image spans x from 100 to 300, so this point shows the untinted background.
  EXPECT_EQ(engine->readPixel(350, 150) & 0xFFFFFF, 0x000000u);  // outside
  img->setColor(0xA2A2A2);
  // A colour change alone, with the size untouched, must reach the next frame.
  frame();
  EXPECT_EQ(engine->readPixel(200, 150) & 0xFFFFFF, 0xA2A2A2u);
}
