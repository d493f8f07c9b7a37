/*
 * Brings the target to the given alpha and then calls done, by a direct set, a delayed call or a
 * tween. The done argument must hold a function, since calling an empty one throws.
 */
#include "WyPlatform/flow/GlobalFade.h"

#include "platform/display/Engine.h"

namespace lexoria {

void fadeOnGlobalJuggler(const std::shared_ptr<platform::DisplayObject>& target, double seconds, double alpha,
                         std::function<void()> done) {
  auto* engine = platform::Engine::current();
  if (!engine) {
    target->setAlpha(alpha);
    done();
    return;
  }
  if (seconds <= 0) {
    // The delayed call holds the target weakly, so it does not keep it alive; done runs even when
    // the target has gone.
    std::weak_ptr<platform::DisplayObject> weak = target;
    engine->juggler().delayedCall(
        [weak, alpha, done = std::move(done)] {
          if (auto t = weak.lock()) t->setAlpha(alpha);
          done();
        },
        0);
    return;
  }
  auto tween = engine->juggler().tween(target, seconds, platform::Value::object({{"alpha", alpha}}));
  tween->setOnComplete(std::move(done));
}

}  // namespace lexoria
