#pragma once
// The microphone tests' fixture: a manual clock, a loop of the test's own, and the process-wide
// backend and echo reference put back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/Microphone.h"
#include "platform/core/Clock.h"

class MicrophoneFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // Headless even when the runner did not choose a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    clock = platform::useManualClock();
  }
  void TearDown() override {
    platform::Microphone::setBackend(nullptr);
    platform::Microphone::setEchoReference(nullptr);
    platform::setMonotonicClock(nullptr);
  }
  // Steps the loop at 60 frames per second for `seconds`.
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) loop.step(1.0 / 60);
  }
  std::shared_ptr<platform::ManualClock> clock;
  platform::RunLoop loop;
};
