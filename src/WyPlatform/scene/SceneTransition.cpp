/*
 * Forwards its "enterScene" parameters to StoryBoard as a new change; without a `next` it stays on
 * show.
 */
#include "WyPlatform/scene/SceneTransition.h"

#include "WyPlatform/scene/StoryBoard.h"

namespace lexoria {

using namespace platform;

SceneTransition::SceneTransition() {
  addEventListener(ENTER_SCENE, [](Event& e) {
    const Value& next = e.data()["next"];
    if (next.isNullish()) return;
    StoryBoard::gotoScene(next, e.data()["option"]);
  });
}

}  // namespace lexoria
