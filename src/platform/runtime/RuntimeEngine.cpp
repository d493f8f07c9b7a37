#include "platform/display/Engine.h"
#include "platform/runtime/Runtime.h"

namespace platform {

void Runtime::attachEngine(Engine& engine) {
  Engine* e = &engine;
  eventHook_ = engine.addEventHook([this](const InputEvent& ev) { handleSystemEvent(ev); });
  engine.setQuitOnClose(false);  // the close goes through exit() and its "exiting" event
  // Only while this very engine is the live one; otherwise the stored value answers.
  bindFrameRate([this, e] { return Engine::current() == e ? e->frameRate() : storedFrameRate_; },
                [this, e](double fps) {
                  if (Engine::current() == e)
                    e->setFrameRate(fps);
                  else
                    storedFrameRate_ = fps;
                });
  storedFrameRate_ = engine.frameRate();
  // The screen saver setting is lost when the system's video starts after it was made.
  setSystemIdleMode(idleMode_);
}

void Runtime::detachEngine() {
  eventHook_.reset();
  if (Engine* e = Engine::current()) storedFrameRate_ = e->frameRate();
  bindFrameRate({}, {});
}

}  // namespace platform
