/*
 * Passes fn to the current engine's juggler or, with no engine, to the main run loop; the choice
 * is made once, when called.
 */
#include "WyPlatform/flow/GlobalDelay.h"

#include "platform/core/RunLoop.h"
#include "platform/display/Engine.h"

namespace lexoria {

void callOnGlobalJuggler(double seconds, std::function<void()> fn) {
  if (auto* engine = platform::Engine::current()) {
    engine->juggler().delayedCall(std::move(fn), seconds);
    return;
  }
  platform::RunLoop::main().post(seconds, std::move(fn));
}

}  // namespace lexoria
