/*
 * Blinks an object through a chain of half-second fades, each starting the next from its
 * completion callback while isBlink is set. All methods share one static state. Pausing is a stop
 * that keeps the target, so that resuming can start the chain again.
 */
#include "lesson/speakingShared/PronouncePartsTweenManager.h"

#include "platform/display/Engine.h"

namespace lexoria {

using platform::DisplayObject;

namespace {
struct BlinkState {
  std::weak_ptr<DisplayObject> target;
  platform::TweenPtr tween;
  bool isBlink = false;
  bool paused = false;
};
BlinkState& state() {
  static BlinkState s;
  return s;
}
}  // namespace

void PronouncePartsTweenManager::blinkAnimation(const std::shared_ptr<DisplayObject>& target) {
  auto& s = state();
  s.target = target;
  s.paused = false;
  // A running chain picks up the new target by itself; starting another would leave two chains
  // fading at once.
  if (s.isBlink) return;
  s.isBlink = true;
  halfCycle(true);
}

void PronouncePartsTweenManager::halfCycle(bool fadeOut) {
  auto& s = state();
  auto target = s.target.lock();
  auto* engine = platform::Engine::current();
  if (!target || !engine) {
    // Must be cleared here, or the next blinkAnimation would take the chain as running and return
    // early.
    s.isBlink = false;
    return;
  }
  // Each half starts from a fixed alpha: 1 to 0, then 0 to 1, one second for a full blink.
  target->setAlpha(fadeOut ? 1 : 0);
  auto tween = std::make_shared<platform::Tween>(target, BLINK_TIME);
  tween->fadeTo(fadeOut ? 0 : 1);
  tween->setOnComplete([fadeOut] {
    if (state().isBlink) halfCycle(!fadeOut);
  });
  s.tween = tween;
  engine->juggler().add(tween);
}

void PronouncePartsTweenManager::stopBlinkAnimation(bool setNull) {
  auto& s = state();
  // Cleared before the early return, so the chain ends even when the target is gone.
  s.isBlink = false;
  auto target = s.target.lock();
  if (!target || !s.tween) return;
  target->setAlpha(1);
  if (auto* engine = platform::Engine::current()) engine->juggler().remove(s.tween.get());
  if (setNull) s.target.reset();
}

void PronouncePartsTweenManager::spauseBlinkAnimation() {
  stopBlinkAnimation(false);
  state().paused = true;
}

void PronouncePartsTweenManager::sresumeBlinkAnimation() {
  auto& s = state();
  if (!s.paused) return;
  if (auto target = s.target.lock()) blinkAnimation(target);
  s.paused = false;
}

bool PronouncePartsTweenManager::isBlink() { return state().isBlink; }
bool PronouncePartsTweenManager::isPaused() { return state().paused; }
std::shared_ptr<DisplayObject> PronouncePartsTweenManager::target() { return state().target.lock(); }

void PronouncePartsTweenManager::forTest_reset() { state() = BlinkState{}; }

}  // namespace lexoria
