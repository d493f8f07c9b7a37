// The process-wide mixer behind Sound::play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/SoundMixer.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

using namespace platform;

TEST(SharedMixer, SoundPlaysThroughTheSharedMixer) {
  // The final 0 keeps a driver already set in the environment; otherwise the dummy one needs no
  // sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  useManualClock();
  auto s = Sound::fromSamples(std::vector<float>(Sound::kRate / 2, 0.1f), 1);
  auto ch = s->play(100);
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->sound(), s);
  int ends = 0;
  ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++ends; });
  // Thirty steps of 1/60 s make half a second, during which completion must be reported once.
  for (int i = 0; i < 30; ++i) RunLoop::main().step(1.0 / 60);
  EXPECT_EQ(ends, 1);
  setMonotonicClock(nullptr);
}
