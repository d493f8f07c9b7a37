#pragma once
// Small helpers the lesson screens share: a button action from a plain function, the engine's
// own scheduler (the one that keeps running while a scene is paused), and a fade on it.
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria::panelmotion {

inline platform::Listener listenerOf(std::function<void()> f) {
  return std::make_shared<std::function<void(platform::Event&)>>([f = std::move(f)](platform::Event&) { f(); });
}

inline platform::JugglerPtr globalJuggler() {
  return platform::Engine::current() ? platform::Engine::current()->jugglerPtr() : nullptr;
}

// Without an engine the fade ends at once.
inline void fade(const platform::DisplayObjectPtr& target, double alpha, double time, std::function<void()> done) {
  auto j = globalJuggler();
  if (!j) {
    target->setAlpha(alpha);
    if (done) done();
    return;
  }
  auto t = platform::make<platform::Tween>(target, time);
  t->fadeTo(alpha);
  if (done) t->setOnComplete(std::move(done));
  j->add(t);
}

}  // namespace lexoria::panelmotion
