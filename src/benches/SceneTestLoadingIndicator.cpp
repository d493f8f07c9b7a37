#include "benches/SceneTestLoadingIndicator.h"

#include "WyPlatform/modal/LoadingIndicator.h"

namespace lexoria {

void SceneTestLoadingIndicator::registerClass() { registerBench<SceneTestLoadingIndicator>(NAME); }

void SceneTestLoadingIndicator::enterScene(platform::Event& e) {
  SceneTest::enterScene(e);
  // Without the dimming layer, so the home button still answers.
  LoadingIndicator::show(false);
}

void SceneTestLoadingIndicator::exitScene(platform::Event& e) {
  LoadingIndicator::hide();
  SceneTest::exitScene(e);
}

}  // namespace lexoria
