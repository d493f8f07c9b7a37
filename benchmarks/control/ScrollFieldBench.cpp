// A scroll field of 300 rows, each a button with a text field, dragged up and down: the frame
// cost of our own work (input dispatch, the field's drag handling and follow tween, the display
// tree walk and batching, in a window small enough that the rasteriser costs next to nothing),
// the same frame on the full 2208 x 1242 software renderer, and the draw calls per frame; lists
// of notice rows at 10, 100 and 1,000 rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/text/TypeWriter.h"
#include "control/ScrollField.h"
#include "platform/display/textures/Texture.h"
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

namespace {

// A list of state.range(0) rows made as the notice list makes them (a date, an underlined
// title on a button whose touch area is a part of one shared transparent picture, each row a
// child of the field's content of its own) in the notice list's field of 1456 by 650: the
// list's first frame, then scrolled to its middle. Counters: draw calls and texture bytes of
// the middle frame, and both as ratios to those of a list of 10 rows made in the same run.
struct RowList {
  testsupport::HeadlessEngine headless{2208, 1242, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame};
  std::shared_ptr<ScrollField> field;
  double calls = 0, bytes = 0;

  explicit RowList(int rows) {
    FontRegistry::shared().registerEmbeddedFaces();
    headless.stepFrames(1);
    const std::size_t before = Texture::liveRootBytes();
    field = ScrollField::create(1456.0, 650.0, 1456.0, 140.0 * (rows - 1) + 80);
    field->setPosition(376, 300);
    headless.stage().addChild(field);
    auto area = Texture::fromColor(1200, 80, 0x00FFFFFF);
    for (int i = 0; i < rows; ++i) {
      const double y = 140.0 * i;
      auto row = make<Sprite>();
      auto date = TypeWriter::textField("2026/12/" + std::to_string(i % 28 + 1), {}, Value{{"size", 35}}, 250, 80);
      date->setPosition(20, y);
      row->addChild(date);
      auto title = TypeWriter::textField("お知らせ " + std::to_string(i + 1) + " 新しいレッスンのご案内", {},
                                         Value{{"size", 35}, {"autoSize", "horizontal"}}, 1200, 80);
      auto button = make<ActivatableButton>(Texture::fromTexture(area, {0, 0, std::ceil(title->width()), 80}));
      button->contents()->addChild(title);
      button->setPosition(280, y);
      button->activate();
      row->addChild(button);
      field->content()->addChild(row);
    }
    headless.stepFrames(1);
    field->setScrollY(field->scrollRangeY() / 2);
    headless.stepFrames(1);
    calls = headless.engine().lastDrawCalls();
    bytes = static_cast<double>(Texture::liveRootBytes() - before);
  }
  ~RowList() { field->removeFromParent(true); }
};

void BM_NoticeRowsFirstFrames(benchmark::State& state) {
  double calls = 0, bytes = 0;
  for (auto _ : state) {
    RowList list(static_cast<int>(state.range(0)));
    calls = list.calls;
    bytes = list.bytes;
  }
  RowList anchor(10);
  state.counters["draw_calls"] = calls;
  state.counters["texture_MB"] = bytes / (1 << 20);
  state.counters["draw_calls_per_10_rows"] = anchor.calls > 0 ? calls / anchor.calls : 0;
  state.counters["texture_per_10_rows"] = anchor.bytes > 0 ? bytes / anchor.bytes : 0;
}
BENCHMARK(BM_NoticeRowsFirstFrames)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
