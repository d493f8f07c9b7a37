// The bendable nine-slice image and the hand-drawn box built from it.
#include <gtest/gtest.h>

#include <cmath>

#include "control/CommonBoxFrame.h"
#include "control/FakeAssets.h"
#include "control/Strained9Image.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

class BoxFrameTest : public ::testing::Test {
protected:
  // A 16 × 16 texture whose centre begins at 4 and is 8 wide, which leaves borders of 4 on all
  // sides and grid lines at 0, 4, 12 and 16.
  std::shared_ptr<Strained9Image> image() {
    auto img = make<Strained9Image>(
        std::make_shared<Scale9Textures>(Texture::fromColor(16, 16, 0xFFFFFFFF), Rectangle{4, 4, 8, 8}));
    h.stage().addChild(img);
    return img;
  }
  double dist(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
};

TEST_F(BoxFrameTest, BordersKeepTheirThicknessWhenTheCornersMove) {
  auto img = image();
  h.step();
  EXPECT_EQ(img->batch()->numQuads(), 9);
  // Grid points run row by row, four to a row: index 5 is row 1, column 1, and index 10 is row 2,
  // column 2.
  EXPECT_EQ(img->gridPoints()[5], (Point{4, 4}));
  EXPECT_EQ(img->gridPoints()[10], (Point{12, 12}));

  // Moves the top-right corner from (16, 0). The top edge is now about 41.2 long; less two borders
  // of 4, about 33.2 remain for the centre piece.
  img->setVertexPositionXY(1, 40, -10);
  EXPECT_EQ(img->getVertexPosition(1), (Point{40, -10}));  // at once; drawn at the next validation
  h.step();
  const auto& p = img->gridPoints();
  EXPECT_NEAR(dist(p[0], p[1]), 4, 1e-9);   // top-left piece still 4 wide along the top edge
  EXPECT_NEAR(dist(p[2], p[3]), 4, 1e-9);
  EXPECT_NEAR(dist(p[3], p[7]), 4, 1e-9);   // and the top-right piece 4 tall down the right edge
  EXPECT_GT(dist(p[1], p[2]), 8);           // the top-centre piece stretched
}

TEST_F(BoxFrameTest, AWidthBelowTheSideBordersShrinksThemEquallyAndDropsTheCentre) {
  auto img = image();
  // The borders need 4 + 4 = 8 but only 6 are there, so each gets 3. Nothing is left for the
  // centre column, and its three quads are not drawn.
  img->setWidth(6);
  h.step();
  const auto& p = img->gridPoints();
  EXPECT_DOUBLE_EQ(p[1].x, 3);  // L and R shrink to 3 each
  EXPECT_DOUBLE_EQ(p[2].x, 16 - 3);  // measured from the corner, which did not move
  EXPECT_EQ(img->batch()->numQuads(), 6);
  EXPECT_EQ(img->getVertexPosition(3), (Point{16, 16}));
}

TEST_F(BoxFrameTest, BoundsStayTheNominalSizeWhileTheHitTestFollowsTheCorners) {
  auto img = image();
  img->setTouchable(true);
  img->setVertexPositionXY(3, 100, 100);
  h.step();
  Rectangle b = img->getBounds(img.get());
  EXPECT_EQ(b, (Rectangle{0, 0, 16, 16}));
  // Outside the nominal 16 × 16 but inside the stretched shape.
  EXPECT_EQ(img->hitTest({60, 60}, true), img.get());
  EXPECT_EQ(img->hitTest({15, 1}, true), img.get());
  // The right edge now runs from (16, 0) to (100, 100). At y = 20 it is at x = 32.8, so x = 90
  // lies outside.
  EXPECT_EQ(img->hitTest({90, 20}, true), nullptr);
  img->setVisible(false);
  EXPECT_EQ(img->hitTest({60, 60}, true), nullptr);
}

TEST_F(BoxFrameTest, CornerColoursReplaceTheTintUntilANewTint) {
  auto img = image();
  img->setColor(0x112233);
  img->setVertexColor(0, 0xFF0000);
  img->setVertexColor(1, 0x0000FF);
  EXPECT_FALSE(img->isUniformColor());
  h.step();
  // A quarter of the way: red 255 × 0.75 = 191 (BF), blue 255 × 0.25 = 63 (3F), both rounded down.
  EXPECT_EQ(img->gridColors()[1], 0xBF003Fu);  // 4 of 16 along the top: red to blue
  img->setColor(0x112233);  // unchanged: the corner colours stay in force
  EXPECT_FALSE(img->isUniformColor());
  // A tint that differs from the last one set gives all corners one colour again.
  img->setColor(0x445566);
  EXPECT_TRUE(img->isUniformColor());
  EXPECT_THROW(img->setTextures(nullptr), std::exception);
}

TEST_F(BoxFrameTest, NoBoxOffsetAndABorderOf4DrawAFourPixelBorderAtScale1) {
  // The eight numbers are an x and a y for each of the four corners. With zero box offsets the box
  // quad has exactly the given size.
  CommonBoxFrame box(200, 100, CommonBoxFrame::STYLE_DEFAULT,
                     Value{{"boxSize", Value::array({0, 0, 0, 0, 0, 0, 0, 0})},
                           {"borderSize", Value::array({4, 4, 4, 4, 4, 4, 4, 4})},
                           {"borderColor", 0x000000}});
  auto b = box.borderQuad()->getVertexPosition(0), i = box.boxQuad()->getVertexPosition(0);
  EXPECT_DOUBLE_EQ(i.x - b.x, 4);
  EXPECT_DOUBLE_EQ(i.y - b.y, 4);
  auto b3 = box.borderQuad()->getVertexPosition(3), i3 = box.boxQuad()->getVertexPosition(3);
  EXPECT_DOUBLE_EQ(b3.x - i3.x, 4);
  EXPECT_DOUBLE_EQ(i3.x, 100);
  // The quad's corners are measured from this centre, so the right side of a 200 wide box is at
  // 100 and the border's at 104.
  EXPECT_DOUBLE_EQ(box.boxQuad()->x(), 100);  // anchored at the centre
}

TEST_F(BoxFrameTest, TheScaleDrawsEachCoordinateInByItsOwnExponent) {
  CommonBoxFrame box(200, 100, CommonBoxFrame::STYLE_DEFAULT,
                     Value{{"boxSize", Value::array({0, 0, 0, 0, 0, 0, 0, 0})},
                           {"easingDegree", Value::array({1, 0, 2, 1, 1, 1, 1, 1})}});
  // Each coordinate is multiplied by the scale raised to its own exponent: 0.01, 1 and 0.0001
  // here. Exponent 0 keeps a coordinate in place at every scale.
  box.setBoxScale(0.01);
  EXPECT_NEAR(box.boxQuad()->getVertexPosition(0).x, -100 * 0.01, 1e-12);   // exponent 1
  EXPECT_NEAR(box.boxQuad()->getVertexPosition(0).y, -50, 1e-12);           // exponent 0
  EXPECT_NEAR(box.boxQuad()->getVertexPosition(1).x, 100 * 0.0001, 1e-12);  // exponent 2
  box.setBoxScale(1);
  EXPECT_DOUBLE_EQ(box.boxQuad()->getVertexPosition(1).x, 100);
}

TEST_F(BoxFrameTest, AClipBoxClipsItsContentOnlyBelowScale1AndGrowsAboutItsAnchor) {
  CommonBoxFrame box(0, 100, CommonBoxFrame::STYLE_DEFAULT, Value{{"boxSize", Value::array({0, 0, 0, 0, 0, 0, 0, 0})}});
  auto content = box.content();
  EXPECT_FALSE(content->clipRect());
  // The sides move out equally from the centre, to -200 and 200.
  box.setWidth(400);
  EXPECT_DOUBLE_EQ(box.boxQuad()->getVertexPosition(0).x, -200);
  EXPECT_DOUBLE_EQ(box.boxQuad()->getVertexPosition(1).x, 200);
  // Content laid out for the full size would stick out of the smaller box, so the clip is on until
  // the scale is back at 1.
  box.setBoxScale(0.5);
  EXPECT_TRUE(content->clipRect());
  box.setBoxScale(1);
  EXPECT_FALSE(content->clipRect());
  EXPECT_EQ(box.getVertexPositionAtFullScale(3), (Point{200, 50}));
}

TEST_F(BoxFrameTest, StylesAreNeverChanged) {
  CommonBoxFrame box(100, 100, CommonBoxFrame::STYLE_BUTTON_1, Value{{"boxColor", 0x123456}});
  // The styles are shared constants. The box's own options and the values it fills in must not be
  // written into them, or later boxes would take them over.
  EXPECT_FALSE(CommonBoxFrame::STYLE_BUTTON_1.has("easingDegree"));
  EXPECT_TRUE(CommonBoxFrame::STYLE_BUTTON_1["boxColor"].isArray());
  ASSERT_TRUE(box.shadowQuad());
  EXPECT_DOUBLE_EQ(box.shadowQuad()->alpha(), 0.5);
  // Half the box width plus the shadow's offset of 9.
  EXPECT_DOUBLE_EQ(box.shadowQuad()->x(), 50 + 9);
}

}  // namespace
