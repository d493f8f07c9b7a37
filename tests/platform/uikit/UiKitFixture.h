/*
 * Gives each test a fresh engine and a touch processor on its stage. Tests add controls to
 * stage(), call frame() to advance a sixtieth of a second, and tap() to send touches straight to
 * the processor.
 */
#pragma once
// A headless engine (software renderer, logical view 1:1) with taps at stage points.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Engine.h"
#include "platform/display/input/TouchProcessor.h"
#include "platform/display/text/FontRegistry.h"

class UiKitTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::FontRegistry::shared().registerEmbeddedFaces();
    engine = platform::Engine::createHeadless(2208, 1242);
    touches = std::make_unique<platform::TouchProcessor>(engine->stage());
  }
  void TearDown() override {
    // The processor was built on the engine's stage, so it has to go first.
    touches.reset();
    engine.reset();
  }
  void frame() { engine->step(1.0 / 60); }
  // The touch ends 0.05 s after it began, and the next tap begins at that end time, so times never
  // run backwards from one tap to the next.
  void tap(double x, double y) {
    touches->update(1, "began", x, y, t_);
    touches->update(1, "ended", x, y, t_ += 0.05);
  }
  platform::Stage& stage() { return engine->stage(); }

  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::TouchProcessor> touches;

private:
  double t_ = 0;
};
