// On the software renderer the real loop draws a frame that differs from the one on screen in a
// few places inside those places only: its pixels must be those of the whole frame drawn anew.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/SdlHandles.h"
#include "platform/display/Engine.h"
#include "platform/display/filters/ColorMatrixFilter.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;
using testsupport::HeadlessEngine;

namespace {

// A picture of 7 by 7 cells (so stretching shows where it samples), with see-through cells
// unless opaque.
TexturePtr sheet(bool opaque = false) {
  backend::Surface s = backend::Surface::create(63, 63);
  for (int i = 0; i < 49; ++i) {
    const backend::Rect r{(i % 7) * 9, (i / 7) * 9, 9, 9};
    s.fill((opaque || i % 3 ? 0xFF000000u : 0x80000000u) | static_cast<std::uint32_t>(i * 0x050403), &r);
  }
  return Texture::fromSurface(s);
}

// Every kind of drawing overlapping every other: an opaque background stretched over the stage,
// scaled and turned pictures, see-through shades, a clipped layer and a filtered one.
struct Scene {
  TexturePtr picture = sheet();
  std::shared_ptr<Image> background = make<Image>(Texture::fromColor(69, 39, 0xFF204060));
  std::shared_ptr<Image> scaled = make<Image>(picture);
  std::shared_ptr<Image> turned = make<Image>(Texture::fromTexture(picture, {16, 16, 32, 32}));
  std::shared_ptr<Quad> shade = make<Quad>(500, 300, 0x000000);
  std::shared_ptr<Sprite> clipped = make<Sprite>();
  std::shared_ptr<Quad> mover = make<Quad>(120, 80, 0xFF8040);
  std::shared_ptr<Quad> cursor = make<Quad>(4, 60, 0x101010);
  std::shared_ptr<Sprite> filtered = make<Sprite>();
  // Opaque and scaled, one across the stage's right edge and one across a clip's edge.
  std::shared_ptr<Image> acrossTheEdge = make<Image>(sheet(true));
  std::shared_ptr<Sprite> acrossAClip = make<Sprite>();

  explicit Scene(Stage& stage) {
    background->setWidth(HeadlessEngine::kStageWidth);
    background->setHeight(HeadlessEngine::kStageHeight);
    stage.addChild(background);
    scaled->setPosition(301.3, 207.7);
    scaled->setScale(5.3);
    stage.addChild(scaled);
    turned->setPosition(900, 300);
    turned->setRotation(0.4);
    turned->setScale(4);
    stage.addChild(turned);
    shade->setPosition(700, 500);
    shade->setAlpha(0.45);
    stage.addChild(shade);
    clipped->setClipRect(Rectangle{1200, 200, 400, 300});
    auto inside = make<Image>(picture);
    inside->setPosition(1150, 150);
    inside->setScale(6);
    clipped->addChild(inside);
    stage.addChild(clipped);
    mover->setPosition(250, 180);
    stage.addChild(mover);
    cursor->setPosition(1000, 900);
    stage.addChild(cursor);
    auto f = std::make_shared<ColorMatrixFilter>();
    f->greyscale();
    filtered->setFilter(f);
    auto inFilter = make<Image>(picture);
    inFilter->setPosition(1700, 800);
    inFilter->setScale(3);
    filtered->addChild(inFilter);
    stage.addChild(filtered);
    acrossTheEdge->setPosition(1950.3, 40.6);
    acrossTheEdge->setScale(7.3);
    stage.addChild(acrossTheEdge);
    acrossAClip->setClipRect(Rectangle{100, 700, 300, 300});
    auto clippedCopy = make<Image>(sheet(true));
    clippedCopy->setPosition(150.7, 750.2);
    clippedCopy->setScale(6.1);
    acrossAClip->addChild(clippedCopy);
    stage.addChild(acrossAClip);
  }
};

// Pixels of the frame the loop drew against the same frame drawn whole: how many differ.
int differingFromAWholeFrame(HeadlessEngine& h) {
  const backend::Surface drawn = h.engine().capture();
  h.engine().drawFrame();
  const backend::Surface whole = h.engine().capture();
  if (!drawn || !whole || drawn.width() != whole.width() || drawn.height() != whole.height()) return -1;
  int differing = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) differing += drawn.row(y)[x] != whole.row(y)[x];
  return differing;
}

TEST(Damage, AFrameDrawnInsideItsChangesEqualsTheWholeFrame) {
  struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
  };
  const std::vector<Change> changes = {
      {"a quad moved by a fraction of a pixel over a stretched picture", [](Scene& s) { s.mover->setX(251.6); }},
      {"a quad moved onto the scaled picture's edge", [](Scene& s) { s.mover->setPosition(530, 260); }},
      {"a cursor hidden", [](Scene& s) { s.cursor->setVisible(false); }},
      {"a cursor shown", [](Scene& s) { s.cursor->setVisible(true); }},
      {"a shade's alpha", [](Scene& s) { s.shade->setAlpha(0.7); }},
      {"a turned picture turned further", [](Scene& s) { s.turned->setRotation(0.5); }},
      {"a quad moved across the turned picture", [](Scene& s) { s.mover->setPosition(950, 420); }},
      {"a quad moved into the clipped layer", [](Scene& s) { s.mover->setPosition(1500, 400); }},
      {"the clip moved", [](Scene& s) { s.clipped->setClipRect(Rectangle{1210, 230, 380, 300}); }},
      {"a quad moved over the filtered layer", [](Scene& s) { s.mover->setPosition(1750, 850); }},
      {"the filter's matrix", [](Scene& s) { s.filtered->filter()->invert(); }},
      {"a child put below the others", [](Scene& s) { s.scaled->parent()->addChildAt(make<Quad>(90, 90, 0x00FF00), 1); }},
      {"the scaled picture tinted", [](Scene& s) { s.scaled->setColor(0x80FF80); }},
      {"the scaled picture moved under the shade", [](Scene& s) { s.scaled->setPosition(680, 480); }},
      {"a quad moved over a picture across the stage's edge", [](Scene& s) { s.mover->setPosition(2100, 200); }},
      {"a quad moved over a clipped picture", [](Scene& s) { s.mover->setPosition(250, 800); }},
  };
  // The stage at a quarter (everything scaled) and letterboxed into a 4:3 window.
  for (const auto& [w, ht] : {std::pair{552, 310}, std::pair{640, 480}}) {
    HeadlessEngine h(w, ht, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
    Scene s(h.stage());
    h.step();
    for (const Change& c : changes) {
      c.apply(s);
      const std::uint64_t before = h.engine().framesDrawn();
      h.step();
      ASSERT_EQ(h.engine().framesDrawn(), before + 1) << c.name;
      EXPECT_LT(h.engine().lastDrawnPixels(), static_cast<std::uint64_t>(w * ht) / 2) << c.name << " at " << w;
      EXPECT_EQ(differingFromAWholeFrame(h), 0) << c.name << " at " << w << "x" << ht;
    }
  }
}

// What a cursor or a moving quad costs: the pixels round it, not the window.
TEST(Damage, ASmallChangeDrawsOnlyTheAreaItTouches) {
  HeadlessEngine h(2208, 1242, 1.0 / 60, HeadlessEngine::Drawing::EveryFrame);
  Scene s(h.stage());
  h.step();
  EXPECT_EQ(h.engine().lastDrawnPixels(), 2208u * 1242u);
  s.cursor->setVisible(false);
  h.step();
  EXPECT_LE(h.engine().lastDrawnPixels(), 8u * 64u);  // 4 by 60 and a pixel of margin round it
  s.mover->setX(260);
  h.step();
  EXPECT_LE(h.engine().lastDrawnPixels(), 132u * 84u);
  // A change over most of the window is drawn whole.
  s.background->setColor(0xFFFF00);
  h.step();
  EXPECT_EQ(h.engine().lastDrawnPixels(), 2208u * 1242u);
  EXPECT_EQ(differingFromAWholeFrame(h), 0);
}

// On a window the software renderer draws on the window's own pixels and shows only what it
// drew: what the window holds after frames drawn inside their changes is the whole frame.
TEST(Damage, AWindowDrawnInsideItsChangesHoldsTheWholeFrame) {
  EngineOptions o;
  o.windowWidth = 552;
  o.windowHeight = 310;
  o.stageWidth = HeadlessEngine::kStageWidth;
  o.stageHeight = HeadlessEngine::kStageHeight;
  o.deviceKind = "Desktop_NoGPU";
  auto engine = Engine::create(o);
  engine->setQuitOnClose(false);
  ASSERT_TRUE(engine->isSoftware());
  Scene s(engine->stage());
  SDL_Surface* shown = SDL_GetWindowSurface(backend::sdl(engine->window()));
  ASSERT_NE(shown, nullptr);
  auto pixels = [&] {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(shown->pitch) * static_cast<std::size_t>(shown->h));
    std::memcpy(out.data(), shown->pixels, out.size());
    return out;
  };
  engine->step(1.0 / 60);
  engine->step(1.0 / 60);
  for (double x : {251.6, 530.0, 1500.0}) {
    s.mover->setX(x);
    engine->step(1.0 / 60);
    EXPECT_LT(engine->lastDrawnPixels(), 552u * 310u / 2) << x;
  }
  const std::vector<std::uint8_t> drawn = pixels();
  engine->drawFrame();
  EXPECT_TRUE(drawn == pixels());
  engine.reset();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
