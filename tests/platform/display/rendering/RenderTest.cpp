#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "platform/core/RunLoop.h"
#include "platform/display/filters/ColorMatrixFilter.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Shape.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/rendering/Painter.h"
#include "platform/display/textures/TextureAtlas.h"
#include "support/TempFolder.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;
using testsupport::HeadlessEngine;

namespace {
std::uint32_t rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }

// Four 32 x 32 coloured cells in a 64 x 64 picture.
TexturePtr fourColours() {
  backend::Surface s = backend::Surface::create(64, 64);
  const std::uint32_t c[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  for (int i = 0; i < 4; ++i) {
    const backend::Rect r{(i % 2) * 32, (i / 2) * 32, 32, 32};
    s.fill(c[i], &r);
  }
  return Texture::fromSurface(s);
}
}  // namespace

TEST(Render, FittedWindowDrawsTheViewLetterboxed) {
  HeadlessEngine h(800, 600);
  h.stage().setColor(0x336699);
  h.step();
  EXPECT_EQ(h.engine().viewport(), (Rectangle{0, 75, 800, 450}));
  struct Probe {
    int x, y;
    std::uint32_t colour;
  } probes[] = {{0, 74, 0x000000},  {400, 0, 0x000000},   {799, 525, 0x000000}, {400, 599, 0x000000},
                {0, 75, 0x336699},  {799, 75, 0x336699},  {0, 524, 0x336699},   {799, 524, 0x336699},
                {400, 300, 0x336699}};
  for (const auto& p : probes) EXPECT_EQ(rgb(h.windowPixel(p.x, p.y)), p.colour) << p.x << "," << p.y;
  // A tall window: pillars above and below; a wide one: bars left and right; resizing refits.
  h.resize(1000, 300);
  h.step();
  Rectangle v = h.engine().viewport();
  EXPECT_NEAR(v.height, 300, 0.5);
  EXPECT_NEAR(v.x, (1000 - 533) / 2, 1);
  EXPECT_EQ(rgb(h.windowPixel(10, 150)), 0x000000u);
  EXPECT_EQ(rgb(h.windowPixel(500, 150)), 0x336699u);
}

TEST(Render, ObjectsLandWhereTheStageSaysAndClipRectsClip) {
  HeadlessEngine h(1104, 621);
  auto q = make<Quad>(200, 100, 0xFF0000);
  q->setPosition(100, 100);
  h.stage().addChild(q);
  auto clip = make<Sprite>();
  clip->setPosition(1000, 100);
  clip->setClipRect(Rectangle{0, 0, 100, 100});
  clip->addChild(make<Quad>(400, 400, 0x00FF00));
  h.stage().addChild(clip);
  auto hidden = make<Quad>(50, 50, 0x0000FF);
  hidden->setPosition(1500, 500);
  hidden->setVisible(false);
  h.stage().addChild(hidden);
  h.step();
  EXPECT_EQ(rgb(h.pixelAt(150, 150)), 0xFF0000u);
  EXPECT_EQ(rgb(h.pixelAt(90, 150)), 0x000000u);
  EXPECT_EQ(rgb(h.pixelAt(1050, 150)), 0x00FF00u);
  EXPECT_EQ(rgb(h.pixelAt(1150, 150)), 0x000000u);  // clipped away
  EXPECT_EQ(rgb(h.pixelAt(1050, 250)), 0x000000u);
  EXPECT_EQ(rgb(h.pixelAt(1520, 520)), 0x000000u);
  // Half alpha over black.
  q->setAlpha(0.5);
  h.step();
  EXPECT_NEAR(static_cast<int>((h.pixelAt(150, 150) >> 16) & 0xFF), 128, 2);
}

TEST(Render, GreyscaleFilterGivesTheLumaOfTheDrawnPixel) {
  HeadlessEngine h(2208, 1242);
  struct Case {
    std::uint32_t texel, tint;
  } cases[] = {{0xFFFF0000, 0xFFFFFF}, {0xFF00FF00, 0xFFFFFF}, {0xFF3080C0, 0xFFFFFF}, {0xFFFFFFFF, 0x4080FF},
               {0xFFC0A020, 0x80FF80}};
  std::vector<ImagePtr> images;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto img = make<Image>(Texture::fromColor(40, 40, cases[i].texel));
    img->setColor(cases[i].tint);
    img->setPosition(100 + 100.0 * static_cast<double>(i), 100);
    auto f = std::make_shared<ColorMatrixFilter>();
    f->greyscale();
    img->setFilter(f);
    h.stage().addChild(img);
    images.push_back(img);
  }
  h.step();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // What is drawn is texel times tint; its luma is what the filter must show.
    auto ch = [&](int shift) {
      return ((cases[i].texel >> shift) & 0xFF) * ((cases[i].tint >> shift) & 0xFF) / 255.0;
    };
    double luma = 0.299 * ch(16) + 0.587 * ch(8) + 0.114 * ch(0);
    std::uint32_t p = h.pixelAt(120 + 100.0 * static_cast<double>(i), 120);
    for (int shift : {16, 8, 0}) EXPECT_NEAR(static_cast<double>((p >> shift) & 0xFF), luma, 2.0) << "case " << i;
  }
  // Unchanged filtered drawing is reused; a change is drawn again.
  int first = h.engine().lastDrawCalls();
  h.step();
  int cached = h.engine().lastDrawCalls();
  EXPECT_LT(cached, first);
  images[0]->setColor(0x808080);
  h.step();
  EXPECT_EQ(h.engine().lastDrawCalls(), cached + 1);
  EXPECT_NEAR(static_cast<double>(h.pixelAt(120, 120) & 0xFF), 0.299 * 128, 2.0);
  // Without the filter the colour comes back.
  images[0]->setColor(0xFFFFFF);
  images[0]->setFilter(nullptr);
  h.step();
  EXPECT_EQ(rgb(h.pixelAt(120, 120)), 0xFF0000u);
}

TEST(Render, ARenderThatThrowsInsideAFilterDoesNotSpoilLaterFrames) {
  struct Failing : Quad {
    Failing() : Quad(40, 40, 0x00FF00) {}
    bool fail = true;
    void render(Painter& p, const RenderState& s) override {
      if (fail) throw std::runtime_error("render failed");
      Quad::render(p, s);
    }
  };
  // The frames themselves must draw: the failure is reported by the loop that draws them.
  HeadlessEngine h(2208, 1242, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
  auto filtered = make<Sprite>();
  auto failing = make<Failing>();
  filtered->addChild(failing);
  auto f = std::make_shared<ColorMatrixFilter>();
  f->greyscale();
  filtered->setFilter(f);
  auto plain = make<Quad>(40, 40, 0xFF0000);
  plain->setPosition(200, 0);
  h.stage().addChild(filtered);
  h.stage().addChild(plain);
  int errors = 0;
  RunLoop::main().setErrorHandler([&](std::exception_ptr) { ++errors; });
  h.step();
  failing->fail = false;
  h.step();
  RunLoop::main().setErrorHandler(nullptr);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(rgb(h.pixelAt(220, 20)), 0xFF0000u);
  EXPECT_EQ(rgb(h.pixelAt(20, 20)), 0x969696u);  // the green quad's luma
}

TEST(Render, OneDrawCallPerRunOfTheSameTexture) {
  HeadlessEngine h(1104, 621);
  auto sheet = fourColours();
  TextureAtlas atlas(sheet, R"(<TextureAtlas>
      <SubTexture name="red" x="0" y="0" width="32" height="32"/>
      <SubTexture name="green" x="32" y="0" width="32" height="32"/>
      <SubTexture name="blue" x="0" y="32" width="32" height="32"/>
    </TextureAtlas>)");
  auto other = Texture::fromColor(32, 32, 0xFFFFFFFF);
  const char* names[] = {"red", "green", "blue"};
  for (int i = 0; i < 30; ++i) {
    auto img = make<Image>(atlas.getTexture(names[i % 3]));
    img->setPosition(40.0 * i, 200);
    h.stage().addChild(img);
  }
  h.step();
  EXPECT_EQ(h.engine().lastDrawCalls(), 1);
  EXPECT_EQ(rgb(h.pixelAt(16, 216)), 0xFF0000u);
  EXPECT_EQ(rgb(h.pixelAt(56, 216)), 0x00FF00u);
  EXPECT_EQ(rgb(h.pixelAt(96, 216)), 0x0000FFu);
  // Another texture in the middle splits the run; an untextured quad too.
  auto mid = make<Image>(other);
  h.stage().addChildAt(mid, 10);
  h.stage().addChildAt(make<Quad>(10, 10), 20);
  h.step();
  EXPECT_EQ(h.engine().lastDrawCalls(), 5);
}

TEST(Render, TexCoordsMirroringTrimmedFramesAndShapes) {
  HeadlessEngine h(2208, 1242);
  auto sheet = fourColours();
  // The full sheet, mirrored by a negative scale: red now on the right.
  auto mirrored = make<Image>(sheet);
  mirrored->setPivotX(32);
  mirrored->setScaleX(-1);
  mirrored->setPosition(132, 100);
  h.stage().addChild(mirrored);
  // Corner texture coordinates picking the blue cell only.
  auto picked = make<Image>(sheet);
  picked->setTexCoords(0, {0, 0.5});
  picked->setTexCoords(1, {0.5, 0.5});
  picked->setTexCoords(2, {0, 1});
  picked->setTexCoords(3, {0.5, 1});
  picked->setPosition(300, 100);
  h.stage().addChild(picked);
  // A trimmed sub-texture: the yellow cell inside a 64 x 64 frame, offset by 16.
  auto trimmed = make<Image>(Texture::fromTexture(sheet, {32, 32, 32, 32}, Rectangle{-16, -16, 64, 64}));
  trimmed->setPosition(500, 100);
  h.stage().addChild(trimmed);
  // Corner coordinates flipped left to right: green left, red right.
  auto flipped = make<Image>(sheet);
  flipped->setTexCoords(0, {1, 0});
  flipped->setTexCoords(1, {0, 0});
  flipped->setTexCoords(2, {1, 1});
  flipped->setTexCoords(3, {0, 1});
  flipped->setPosition(300, 300);
  h.stage().addChild(flipped);
  // A region stored turned a quarter (red | green row), shown upright: green on top.
  auto turned = make<Image>(Texture::fromTexture(sheet, {0, 0, 64, 32}, std::nullopt, true));
  turned->setPosition(500, 300);
  h.stage().addChild(turned);
  auto sector = std::make_shared<PolygonSector>(60, 50, 0, 0, 90, 0x00FFFF);
  sector->setPosition(800, 200);
  h.stage().addChild(sector);
  auto shape = make<Shape>();
  shape->beginFill(0xFF00FF);
  shape->drawRoundRect(1000, 100, 100, 100, 30);
  h.stage().addChild(shape);
  h.step();
  EXPECT_EQ(rgb(h.pixelAt(100 + 48, 100 + 8)), 0xFF0000u);
  EXPECT_EQ(rgb(h.pixelAt(100 + 8, 100 + 8)), 0x00FF00u);
  for (auto [x, y] : {std::pair{305, 105}, {355, 155}}) EXPECT_EQ(rgb(h.pixelAt(x, y)), 0x0000FFu) << x;
  EXPECT_EQ(trimmed->width(), 64);
  EXPECT_EQ(rgb(h.pixelAt(500 + 8, 100 + 8)), 0x000000u);  // padding
  EXPECT_EQ(rgb(h.pixelAt(500 + 32, 100 + 32)), 0xFFFF00u);
  EXPECT_EQ(rgb(h.pixelAt(500 + 56, 100 + 56)), 0x000000u);
  EXPECT_EQ(rgb(h.pixelAt(300 + 8, 300 + 8)), 0x00FF00u);
  EXPECT_EQ(rgb(h.pixelAt(300 + 56, 300 + 8)), 0xFF0000u);
  EXPECT_EQ(rgb(h.pixelAt(300 + 8, 300 + 56)), 0xFFFF00u);
  EXPECT_EQ(turned->width(), 32);
  EXPECT_EQ(turned->height(), 64);
  EXPECT_EQ(rgb(h.pixelAt(500 + 16, 300 + 8)), 0x00FF00u);
  EXPECT_EQ(rgb(h.pixelAt(500 + 16, 300 + 56)), 0xFF0000u);
  EXPECT_EQ(rgb(h.pixelAt(500 + 40, 300 + 16)), 0x000000u);
  EXPECT_EQ(rgb(h.pixelAt(820, 180)), 0x00FFFFu);  // top-right quarter
  EXPECT_EQ(rgb(h.pixelAt(780, 180)), 0x000000u);
  EXPECT_EQ(rgb(h.pixelAt(1050, 150)), 0xFF00FFu);
  EXPECT_EQ(rgb(h.pixelAt(1002, 102)), 0x000000u);  // rounded corner
}

TEST(Render, TexturesComeBackAfterALostContextAndOverlaysDrawOnTop) {
  HeadlessEngine h(1104, 621);
  auto img = make<Image>(Texture::fromColor(100, 100, 0xFF20C040));
  img->setPosition(100, 100);
  h.stage().addChild(img);
  h.step();
  EXPECT_EQ(rgb(h.pixelAt(150, 150)), 0x20C040u);
  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  h.pushEvent(reset);
  h.step();
  EXPECT_EQ(rgb(h.pixelAt(150, 150)), 0x20C040u);
  // A new renderer (resize) re-uploads too; overlay drawers see stage coordinates.
  h.resize(2208, 1242);
  backend::GpuTexture* overlayTex = nullptr;
  int resets = 0;
  auto hook = h.engine().addEventHook([&](const InputEvent& e) {
    if (e.type == InputEvent::Type::RenderDeviceReset) ++resets;
  });
  auto overlay = h.engine().addOverlayDrawer([&](Painter& p) {
    if (!overlayTex) {
      overlayTex = backend::createTexture(p.renderer(), backend::TextureFormat::Argb8888,
                                          backend::TextureAccess::Streaming, 1, 1);
      std::uint32_t white = 0xFFFFFFFF;
      backend::updateTexture(overlayTex, nullptr, &white, 4);
    }
    p.drawGpuTexture(overlayTex, {140, 140, 20, 20}, RenderState{p.stageToWindow(), 1, BlendMode::Normal});
  });
  h.step();
  EXPECT_EQ(rgb(h.pixelAt(150, 150)), 0xFFFFFFu);
  EXPECT_EQ(rgb(h.pixelAt(120, 120)), 0x20C040u);
  overlay.reset();
  h.step();
  EXPECT_EQ(rgb(h.pixelAt(150, 150)), 0x20C040u);
  backend::destroyTexture(overlayTex);
  h.resize(1104, 621);
  EXPECT_EQ(resets, 1);
}

TEST(Render, ScreenshotIsAPngOfTheFrame) {
  HeadlessEngine h(320, 180);
  h.stage().setColor(0x102030);
  h.step();
  testsupport::TempFolder folder("display-shot");
  const auto path = folder / "shot.png";
  ASSERT_TRUE(h.saveScreenshot(path.string()));
  SDL_Surface* s = IMG_Load(path.string().c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 320);
  EXPECT_EQ(s->h, 180);
  SDL_FreeSurface(s);
  EXPECT_FALSE(h.saveScreenshot("/nonexistent-dir/x.png"));
}
