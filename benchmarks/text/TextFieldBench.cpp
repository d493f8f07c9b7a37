// Cost per frame of text fields whose text does not change, against composing one anew; a
// notice's long text at 200, 2,000 and 20,000 characters against the same view drawn by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/display/Engine.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "platform/display/text/TextLayout.h"
#include "platform/display/textures/Texture.h"
#include "support/NoticeText.h"

using namespace platform;

namespace {

std::vector<TextFieldPtr> makeFields(Stage* stage, int n) {
  std::vector<TextFieldPtr> fields;
  for (int i = 0; i < n; ++i) {
    auto f = make<TextField>(400, 60, "レッスン " + std::to_string(i) + " Lesson", FontRegistry::kJapanese, 32, 0x3F3430);
    f->setPosition((i % 5) * 420.0, (i / 5) * 60.0);
    if (stage) stage->addChild(f);
    fields.push_back(f);
  }
  return fields;
}

void BM_UnchangedFieldsCacheCheck(benchmark::State& state) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto fields = makeFields(nullptr, 100);
  for (auto& f : fields) f->redraw();
  for (auto _ : state) {
    for (auto& f : fields) f->redraw();
    benchmark::DoNotOptimize(fields.front()->compositionCount());
  }
}
BENCHMARK(BM_UnchangedFieldsCacheCheck);

void BM_DrawFrame100UnchangedFields(benchmark::State& state) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto engine = Engine::createHeadless(2208, 1242);
  auto fields = makeFields(&engine->stage(), 100);
  engine->drawFrame();
  for (auto _ : state) engine->drawFrame();
  state.counters["compositions"] = static_cast<double>(fields.front()->compositionCount());
}
BENCHMARK(BM_DrawFrame100UnchangedFields)->Unit(benchmark::kMillisecond);

void BM_ComposeOneChangedField(benchmark::State& state) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto f = make<TextField>(400, 60, "", FontRegistry::kJapanese, 32, 0x3F3430);
  int i = 0;
  for (auto _ : state) {
    f->setText("レッスン " + std::to_string(i++) + " Lesson");
    f->redraw();
  }
}
BENCHMARK(BM_ComposeOneChangedField)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

constexpr double kNoticeWidth = 1372, kNoticeView = 620;

// The anchor, the same job done by hand on the same library: the text laid out whole, only the
// middle view's rows drawn into one picture, shown in the same holder, the same two frames.
double byHandSeconds(Engine& engine, const std::string& text) {
  const auto t0 = std::chrono::steady_clock::now();
  TextLayoutOptions o;
  o.wrapWidth = o.boxWidth = kNoticeWidth;
  const TextLayout layout = TextLayouter().layout({TextSpan{text, TextFormat{FontRegistry::kJapanese, 35, 0, false}}}, o);
  auto holder = make<Sprite>();
  holder->setClipRect(Rectangle{0, 0, kNoticeWidth, kNoticeView});
  holder->setPosition(418, 300);
  const int top = static_cast<int>(std::max(0.0, layout.textHeight / 2 - kNoticeView / 2));
  const int rows = static_cast<int>(std::min(kNoticeView, std::ceil(layout.textHeight)));
  auto view = make<Image>(Texture::fromSurface(TextLayouter::render(layout, static_cast<int>(kNoticeWidth), rows, top)));
  holder->addChild(view);
  engine.stage().addChild(holder);
  engine.drawFrame();
  engine.drawFrame();
  holder->removeFromParent(true);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A notice's text of state.range(0) characters in a clipping holder of the notice dialog's
// size: each iteration makes the field, draws its first frame and scrolls it to the middle and
// draws again. Counters: the texture bytes and draw calls of the frame in the middle, and the
// time against the anchor's (the same done by hand, measured in the same run).
void BM_LongTextFirstFrames(benchmark::State& state) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto engine = Engine::createHeadless(2208, 1242);
  const std::string text = testsupport::noticeLikeText(static_cast<std::size_t>(state.range(0)));  // characters
  engine->drawFrame();
  const std::size_t before = Texture::liveRootBytes();
  double bytes = 0, calls = 0, spent = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto holder = make<Sprite>();
    holder->setClipRect(Rectangle{0, 0, kNoticeWidth, kNoticeView});
    holder->setPosition(418, 300);
    auto field = make<TextField>(kNoticeWidth, 100, text, FontRegistry::kJapanese, 35, 0x000000);
    field->setAutoSize(TextFieldAutoSize::VERTICAL);
    field->setHAlign("left");
    field->setVAlign("top");
    holder->addChild(field);
    engine->stage().addChild(holder);
    engine->drawFrame();
    field->setY(-std::max(0.0, field->height() / 2 - kNoticeView / 2));
    engine->drawFrame();
    bytes = static_cast<double>(Texture::liveRootBytes() - before);
    calls = engine->lastDrawCalls();
    holder->removeFromParent(true);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::vector<double> anchor;
  for (int i = 0; i < 5; ++i) anchor.push_back(byHandSeconds(*engine, text));
  std::sort(anchor.begin(), anchor.end());
  state.counters["texture_MB"] = bytes / (1 << 20);
  state.counters["draw_calls"] = calls;
  state.counters["by_hand_ms"] = anchor[2] * 1000;
  state.counters["ratio"] = spent / static_cast<double>(state.iterations()) / anchor[2];
}
BENCHMARK(BM_LongTextFirstFrames)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);


}  // namespace
