// Cost per frame of text fields whose text does not change, against composing one anew.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/display/Engine.h"
#include "platform/display/text/TextField.h"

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
