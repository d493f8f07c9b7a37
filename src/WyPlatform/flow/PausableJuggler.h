#pragma once
// A juggler that stands still while paused: tweens and delayed calls added to it resume where
// they stood. Its owner advances it every frame.
#include <memory>

#include "WyPlatform/flow/IPausable.h"
#include "platform/display/animation/Juggler.h"

namespace lexoria {

class PausableJuggler : public platform::Juggler, public IPausable {
public:
  void advanceTime(double seconds) override;
  bool isPaused() const override { return _isPaused; }
  void pause() override { _isPaused = true; }
  void resume() override { _isPaused = false; }
  // Standing still it has nothing due.
  double secondsUntilDue() const override;

private:
  bool _isPaused = false;
};

using PausableJugglerPtr = std::shared_ptr<PausableJuggler>;

}  // namespace lexoria
