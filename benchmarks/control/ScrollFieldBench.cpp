// A scroll field of 300 rows, each a button with a text field, dragged up and down: the frame
// cost of our own work (input dispatch, the field's drag handling and follow tween, the display
// tree walk and batching, in a window small enough that the rasteriser costs next to nothing),
// the same frame on the full 2208 x 1242 software renderer, and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/text/TypeWriter.h"
#include "control/ScrollField.h"
#include "platform/display/text/FontRegistry.h"
#include "support/engine/HeadlessEngine.h"

namespace {

using namespace lexoria;
using namespace platform;

constexpr int kRows = 300;
constexpr double kRowHeight = 110;

struct DraggedField {
  testsupport::HeadlessEngine headless;
  std::shared_ptr<ScrollField> field;
  double y = 400;
  double direction = 1;

  DraggedField(int windowW, int windowH) : headless(windowW, windowH, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame) {
    FontRegistry::shared().registerEmbeddedFaces();
    field = ScrollField::create(1700.0, 1000.0, 1700.0, kRowHeight * kRows);
    field->setPosition(200, 120);
    headless.stage().addChild(field);
    auto rowTexture = Texture::fromColor(1700, 108, 0xFFFFFFFF);
    for (int i = 0; i < kRows; ++i) {
      auto button = make<ActivatableButton>(rowTexture);
      button->setY(kRowHeight * i);
      auto text = TypeWriter::textField("レッスン " + std::to_string(i + 1), {}, Value{{"size", 44}}, 1200, 108);
      text->setPosition(40, 20);
      button->contents()->addChild(text);
      button->activate();
      field->content()->addChild(button);
      field->addCancelTargetOnScroll(button);
    }
    headless.stepFrames(2);  // text composed once
    headless.press(1000, y);
    headless.move(1000, y + 20);  // the drag has started
  }
  ~DraggedField() { headless.release(1000, y); }

  // One frame of dragging 20 px, turning round at the ends of a 600 px stroke.
  void frame() {
    y += 20 * direction;
    if (y > 1000 || y < 400) direction = -direction;
    headless.move(1000, y);
  }
};

void report(benchmark::State& state, DraggedField& f) {
  state.counters["draw_calls"] = f.headless.engine().lastDrawCalls();
}

void BM_ScrollFieldDragOwnWork(benchmark::State& state) {
  DraggedField f(221, 124);
  for (auto _ : state) f.frame();
  report(state, f);
}
BENCHMARK(BM_ScrollFieldDragOwnWork)->Unit(benchmark::kMicrosecond);

void BM_ScrollFieldDragFullSoftwareFrame(benchmark::State& state) {
  DraggedField f(2208, 1242);
  for (auto _ : state) f.frame();
  report(state, f);
}
BENCHMARK(BM_ScrollFieldDragFullSoftwareFrame)->Unit(benchmark::kMillisecond);

}  // namespace
