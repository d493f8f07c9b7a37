#pragma once
// What the content-scene base needs of the header bar of content scenes: the bar is made by the
// chrome's own factory (installed at start-up), added over the scene's plan, reset on every entry
// and disposed with the scene; background handling pushes its pause button.
#include <functional>
#include <memory>

#include "WyPlatform/flow/PausableJuggler.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class SceneContents;

class ContentsHeaderBar : public platform::Sprite {
public:
  using Factory = std::function<std::shared_ptr<ContentsHeaderBar>(SceneContents& scene,
                                                                   std::shared_ptr<PausableJuggler> juggler)>;

  virtual void reset() = 0;
  virtual void activateButtons() = 0;
  virtual void deactivateButtons() = 0;
  // As if the user pushed the pause button: the pause dialog opens and the scene receives
  // "pausePaused"; nothing happens when the bar is already paused.
  virtual void pauseButtonPushed() = 0;
};

}  // namespace lexoria
