/*
 * Wires three listeners at construction, driven by the events a scene change dispatches to the
 * scene.
 */
#include "WyPlatform/scene/LoadingScene.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

LoadingScene::LoadingScene() {
  addEventListener(WILL_ENTER_SCENE, [](Event&) { LoadingIndicator::show(false); });
  addEventListener(ENTER_SCENE, [](Event& e) {
    // Copied out of the event and captured by value, since the delayed call runs after this
    // listener has returned.
    Value onEnter = e.data()["onEnterScene"];
    if (auto* engine = Engine::current()) {
      engine->juggler().delayedCall([onEnter] { onEnter.call(); }, 0);
    }
    Util::traceTime("title loader invoked");
  });
  addEventListener(EXIT_SCENE, [](Event&) { LoadingIndicator::hide(); });
}

}  // namespace lexoria
