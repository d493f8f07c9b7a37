// The real loop draws and presents a frame only when it differs from the one on screen; the
// blits of upright rectangles on the software renderer draw what the geometry would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Window.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/filters/ColorMatrixFilter.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/rendering/Painter.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;
using testsupport::HeadlessEngine;

namespace {

struct Scene {
  std::shared_ptr<Sprite> layer = make<Sprite>();
  std::shared_ptr<Quad> quad = make<Quad>(100, 60, 0x336699);
  std::shared_ptr<Image> image = make<Image>(Texture::fromColor(40, 40, 0xFFFF0000));
  explicit Scene(Stage& stage) {
    quad->setPosition(50, 50);
    image->setPosition(300, 50);
    layer->addChild(quad);
    layer->addChild(image);
    stage.addChild(layer);
  }
};

TEST(FrameSkip, AnUnchangedScreenIsDrawnOnceAndEveryChangeOnceMore) {
  HeadlessEngine h(552, 310, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
  Scene s(h.stage());
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"position", [&] { s.quad->setX(51); }},
      {"alpha", [&] { s.quad->setAlpha(0.5); }},
      {"colour", [&] { s.quad->setColor(0xFF0000); }},
      {"another texture", [&] { s.image->setTexture(Texture::fromColor(40, 40, 0xFF00FF00)); }},
      {"visibility", [&] { s.image->setVisible(false); }},
      {"a child added", [&] { s.layer->addChild(make<Quad>(10, 10)); }},
      {"a child removed", [&] { s.layer->removeChildAt(0); }},
      {"a clip", [&] { s.layer->setClipRect(Rectangle{0, 0, 200, 200}); }},
      {"the stage colour", [&] { h.stage().setColor(0x202020); }},
      {"a filter", [&] {
         auto f = std::make_shared<ColorMatrixFilter>();
         f->greyscale();
         s.layer->setFilter(f);
       }},
      {"the filter's matrix", [&] { s.layer->filter()->invert(); }},
  };
  h.step();
  for (const auto& [what, change] : changes) {
    std::uint64_t drawn = h.engine().framesDrawn();
    h.stepFrames(3);
    EXPECT_EQ(h.engine().framesDrawn(), drawn) << "before " << what;
    change();
    h.stepFrames(3);
    EXPECT_EQ(h.engine().framesDrawn(), drawn + 1) << what;
  }
}

TEST(FrameSkip, ATweenDrawsEachOfItsFramesAndNoneAfterIt) {
  HeadlessEngine h(552, 310, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
  Scene s(h.stage());
  h.step();
  auto tween = std::make_shared<Tween>(s.quad, 10 / 60.0);
  tween->moveTo(250, 50);
  h.juggler().add(tween);
  std::uint64_t drawn = h.engine().framesDrawn();
  h.stepFrames(20);
  EXPECT_GE(h.engine().framesDrawn(), drawn + 9);
  EXPECT_LE(h.engine().framesDrawn(), drawn + 11);
  EXPECT_DOUBLE_EQ(s.quad->x(), 250);
  // What was drawn last is what the tree shows.
  EXPECT_EQ(h.pixelAt(260, 60) & 0xFFFFFF, 0x336699u);
}

TEST(FrameSkip, APictureOfUnknownContentsIsDrawnEveryFrame) {
  HeadlessEngine h(552, 310, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
  backend::GpuTexture* raw = backend::createTexture(h.engine().renderer(), backend::TextureFormat::Argb8888,
                                                    backend::TextureAccess::Streaming, 4, 4);
  ASSERT_NE(raw, nullptr);
  std::uint64_t serial = 0;
  auto token = h.engine().addOverlayDrawer([&](Painter& p) {
    p.drawGpuTexture(raw, {0, 0, 20, 20}, RenderState{p.stageToWindow(), 1, BlendMode::Normal}, serial);
  });
  h.step();
  std::uint64_t drawn = h.engine().framesDrawn();
  h.stepFrames(3);
  EXPECT_EQ(h.engine().framesDrawn(), drawn + 3);  // serial 0: it may change in place
  serial = 7;
  h.step();
  drawn = h.engine().framesDrawn();
  h.stepFrames(3);
  EXPECT_EQ(h.engine().framesDrawn(), drawn);
  serial = 8;  // a new picture
  h.step();
  EXPECT_EQ(h.engine().framesDrawn(), drawn + 1);
  token.reset();
  backend::destroyTexture(raw);
}

TEST(FrameSkip, OnDemandDrawingStillDrawsWhatIsRead) {
  HeadlessEngine h(552, 310);
  Scene s(h.stage());
  h.stepFrames(5);
  EXPECT_EQ(h.engine().framesDrawn(), 0u);
  EXPECT_EQ(h.pixelAt(60, 60) & 0xFFFFFF, 0x336699u);
  s.quad->setColor(0x00FF00);
  h.step();
  EXPECT_EQ(h.pixelAt(60, 60) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(h.engine().framesDrawn(), 2u);
}

// Pixels of `draw` on two software renderers over the same background, one blitting upright
// rectangles (and blending colours onto its surface itself), one rasterising everything: how many differ by more than rounding.
int pixelsDifferingFromTheGeometry(const std::function<void(Painter&)>& draw) {
  backend::Surface surfaces[2];
  backend::Renderer* renderers[2];
  for (int k = 0; k < 2; ++k) {
    surfaces[k] = backend::Surface::create(200, 120);
    renderers[k] = backend::createSoftwareRenderer(surfaces[k]);
    EXPECT_NE(renderers[k], nullptr);
    if (!renderers[k]) return -1;
    Painter p(renderers[k]);
    p.setBlitRectangles(k == 0);
    if (k == 0) p.setTargetSurface(&surfaces[k]);  // see-through colours blended on its pixels
    backend::setDrawColor(renderers[k], {20, 40, 60, 255});
    backend::clear(renderers[k]);
    p.beginFrame({0, 0, 200, 120}, Matrix{});
    draw(p);
    p.flush();
    p.submit();
    p.endFrame();
    backend::flush(renderers[k]);
  }
  int differing = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      auto px = [&](int k) {
        return surfaces[k].row(y)[x];
      };
      std::uint32_t a = px(0), b = px(1);
      for (int shift : {16, 8, 0}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 1 || d < -1) {
          ++differing;
          break;
        }
      }
    }
  for (int k = 0; k < 2; ++k) {
    Texture::releaseUploads(renderers[k]);
    backend::destroyRenderer(renderers[k]);
    surfaces[k] = {};
  }
  return differing;
}

TEST(FrameSkip, BlittedRectanglesMatchTheGeometry) {
  backend::Surface sheet = backend::Surface::create(64, 64);
  for (int i = 0; i < 16; ++i) {
    const backend::Rect r{(i % 4) * 16, (i / 4) * 16, 16, 16};
    sheet.fill(0x80000000u | static_cast<std::uint32_t>(i * 0x0F0D0B), &r);
  }
  TexturePtr root = Texture::fromSurface(sheet);
  TexturePtr cell = Texture::fromTexture(root, {16, 16, 32, 32});
  EXPECT_EQ(pixelsDifferingFromTheGeometry([&](Painter& p) {
              RenderState st;
              st.alpha = 0.75;
              for (int i = 0; i < 6; ++i) {
                st.matrix = Matrix::translation(10 + 30.0 * i, 10 + 5.0 * i);
                p.drawTexture(i % 2 ? *cell : *root, st, i % 3 ? 0xFFFFFF : 0xFF8040);
              }
              // Untextured, a scaled picture and a turned one: blitted, stretched, rasterised.
              Vertex v[4] = {{0, 0, 0x00FF00, 0.5f, 0, 0}, {40, 0, 0x00FF00, 0.5f, 0, 0}, {0, 20, 0x00FF00, 0.5f, 0, 0},
                             {40, 20, 0x00FF00, 0.5f, 0, 0}};
              st.matrix = Matrix::translation(20, 80);
              p.drawQuad(v, nullptr, st);
              st.matrix = Matrix{1.5, 0, 0, 1.5, 120, 60};
              p.drawTexture(*cell, st);
              st.matrix = Matrix{0.8, 0.6, -0.6, 0.8, 170, 70};
              p.drawTexture(*cell, st);
            }),
            0);
}

// Opaque rectangles are copied rather than blended, fully transparent ones are left out; either
// way the pixels are those blending gives.
TEST(FrameSkip, CopiedAndOmittedRectanglesMatchTheGeometry) {
  TexturePtr opaque = Texture::fromColor(30, 20, 0xFF406080);
  TexturePtr halfSeeThrough = Texture::fromColor(30, 20, 0x80406080);
  ASSERT_TRUE(opaque->opaque());
  ASSERT_FALSE(halfSeeThrough->opaque());
  auto quad = [](Painter& p, double x, std::uint32_t color, float alpha, BlendMode blend) {
    Vertex v[4] = {{0, 0, color, alpha, 0, 0}, {30, 0, color, alpha, 0, 0}, {0, 20, color, alpha, 0, 0},
                   {30, 20, color, alpha, 0, 0}};
    RenderState st;
    st.matrix = Matrix::translation(x, 10);
    st.blendMode = blend;
    p.drawQuad(v, nullptr, st);
  };
  struct Case {
    const char* name;
    std::function<void(Painter&)> draw;
  } cases[] = {
      {"an opaque colour over a blended one",
       [&](Painter& p) {
         quad(p, 10, 0xFF0000, 0.5f, BlendMode::Normal);
         quad(p, 20, 0x00FF00, 1, BlendMode::Normal);
       }},
      {"see-through shades over pictures and over each other, partly clipped",
       [&](Painter& p) {
         RenderState st;
         st.matrix = Matrix::translation(5, 5);
         p.drawTexture(*halfSeeThrough, st);
         quad(p, 0, 0x000000, 0.7f, BlendMode::Normal);
         quad(p, 15, 0xFF8040, 0.3f, BlendMode::Normal);
         p.pushClip({10, 0, 12, 200});
         quad(p, 5, 0x20C0FF, 0.55f, BlendMode::Normal);
         p.popClip();
       }},
      {"transparent colours, blended and added",
       [&](Painter& p) {
         quad(p, 10, 0xFF0000, 0, BlendMode::Normal);
         quad(p, 50, 0xFF0000, 0, BlendMode::Add);
       }},
      {"opaque and see-through pictures, at full and partial alpha, tinted",
       [&](Painter& p) {
         RenderState st;
         for (int i = 0; i < 4; ++i) {
           st.matrix = Matrix::translation(10 + 40.0 * i, 60);
           st.alpha = i < 2 ? 1 : 0.6;
           p.drawTexture(i % 2 ? *halfSeeThrough : *opaque, st, i == 1 ? 0xFF8040 : 0xFFFFFF);
         }
         st.alpha = 1;
         st.matrix = Matrix::translation(170, 60);
         p.drawTexture(*opaque, st, 0x80FF80);
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(pixelsDifferingFromTheGeometry(c.draw), 0) << c.name;
}

// A large see-through picture is blitted by its alpha tiles (empty ones left out, opaque ones
// copied): its pixels stay those blending gives, across tile edges, the view's edges and a clip.
TEST(FrameSkip, ALargePictureBlittedByTilesMatchesTheGeometry) {
  backend::Surface sheet = backend::Surface::create(300, 260);
  sheet.fill(0u);
  const backend::Rect opaqueArea{40, 10, 150, 100}, halfArea{100, 70, 75, 120}, speck{250, 200, 1, 1};
  sheet.fill(0xFF3080C0u, &opaqueArea);
  sheet.fill(0x80C04020u, &halfArea);
  sheet.fill(0xFFFFFFFFu, &speck);
  TexturePtr picture = Texture::fromSurface(sheet);
  ASSERT_NE(picture->alphaTiles(), nullptr);
  EXPECT_EQ(picture->alphaTiles()->at(0, 7), Texture::TileAlpha::Transparent);
  EXPECT_EQ(picture->alphaTiles()->at(2, 1), Texture::TileAlpha::Opaque);
  EXPECT_EQ(picture->alphaTiles()->at(7, 6), Texture::TileAlpha::Mixed);
  EXPECT_EQ(pixelsDifferingFromTheGeometry([&](Painter& p) {
              RenderState st;
              st.matrix = Matrix::translation(-37, -23);
              p.drawTexture(*picture, st);
              p.pushClip({60, 0, 70, 90});
              st.matrix = Matrix::translation(-90, -60);
              p.drawTexture(*picture, st);
              p.popClip();
            }),
            0);
}

// A frame that starts with an opaque picture over the whole view is not cleared first; one that
// leaves any pixel uncovered is.
TEST(FrameSkip, OnlyAFullyCoveredViewIsLeftUncleared) {
  HeadlessEngine h(552, 310, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
  auto& stage = h.stage();
  stage.setColor(0x102030);
  const double w = HeadlessEngine::kStageWidth, ht = HeadlessEngine::kStageHeight;
  auto cover = make<Quad>(w, ht, 0xFFFFFF);
  stage.addChild(cover);
  h.step();
  EXPECT_EQ(h.windowPixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"moved off the left edge", [&] { cover->setX(40); }},
      {"narrower", [&] { cover->setWidth(16); }},
      {"half see-through", [&] { cover->setAlpha(0.5); }},
  };
  for (const Case& c : cases) {
    cover->setX(0);
    cover->setWidth(w);
    cover->setAlpha(1);
    h.step();
    c.change();
    h.step();
    EXPECT_NE(h.windowPixel(5, 5) & 0xFFFFFF, 0xFFFFFFu) << c.name << ": the last frame's pixels remain";
  }
}

// Scaled into a window of another size, a picture over the whole stage reaches the window's last
// column and row, and pieces laid edge to edge at fractional window positions (a nine-slice's)
// meet without a seam, untextured or cut from one sheet.
TEST(FrameSkip, ScaledRectanglesMeetEdgeToEdgeAndReachTheWindowsEdges) {
  HeadlessEngine h(1920, 1080, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
  auto& stage = h.stage();
  auto background = make<Image>(Texture::fromColor(69, 39, 0xFF00FF00));
  background->setWidth(HeadlessEngine::kStageWidth);
  background->setHeight(HeadlessEngine::kStageHeight);
  stage.addChild(background);
  backend::Surface sheet = backend::Surface::create(64, 64);
  sheet.fill(0xFFFF0000u);
  TexturePtr root = Texture::fromSurface(sheet);
  const double edges[] = {100.3, 131.7, 250.2, 263.9, 401.1};
  for (int i = 0; i + 1 < 5; ++i) {
    auto piece = make<Image>(Texture::fromTexture(root, {16.0 * i, 0, 16, 16}));
    piece->setPosition(edges[i], 500.4);
    piece->setWidth(edges[i + 1] - edges[i]);
    piece->setHeight(60.3);
    stage.addChild(piece);
    auto band = make<Quad>(edges[i + 1] - edges[i], 30.1, 0x0000FF);
    band->setPosition(edges[i], 700.6);
    stage.addChild(band);
  }
  h.step();
  const double s = 1920.0 / HeadlessEngine::kStageWidth;
  for (int y : {0, 540, 1079}) EXPECT_EQ(h.windowPixel(1919, y) & 0xFFFFFF, 0x00FF00u) << "last column, row " << y;
  for (int x : {0, 960, 1919}) EXPECT_EQ(h.windowPixel(x, 1079) & 0xFFFFFF, 0x00FF00u) << "last row, column " << x;
  int seams = 0;
  for (int x = static_cast<int>(edges[0] * s) + 1; x < static_cast<int>(edges[4] * s); ++x) {
    if ((h.windowPixel(x, static_cast<int>(530 * s)) & 0xFFFFFF) != 0xFF0000u) ++seams;
    if ((h.windowPixel(x, static_cast<int>(715 * s)) & 0xFFFFFF) != 0x0000FFu) ++seams;
  }
  EXPECT_EQ(seams, 0);
}

}  // namespace
