#pragma once
// The burst on a finished lesson's button: a done icon that grows and fades while ten stars fly
// out, with a sound; optionally followed by a white-out under which the caller changes the stage.
// An invisible modal layer, so that callbacks waiting for no open layer wait for it.
#include <functional>
#include <memory>

#include "WyPlatform/modal/ModalLayer.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"

namespace lexoria {

class DoneEffect : public ModalLayer {
public:
  static constexpr double STAGE_CHANGE_START_WAIT_TIME = 0.2;
  static constexpr double WHITE_OUT_TIME = 0.2;
  static constexpr int MAX_STAR_DRAW_NUMBER = 10;
  static constexpr double BURST_TIME = 1.5;
  // The burst's point lies this far inside the button's left end.
  static constexpr double BURST_OFFSET_X = 60;

  explicit DoneEffect(std::shared_ptr<platform::Juggler> juggler);

  void doneAnimation(const platform::DisplayObject& button);
  void stageChangeAnimation();

  std::function<void()> onStageChange;
  std::shared_ptr<platform::Juggler> juggler;

protected:
  // The icon's burst at (x, y), with the packaged stars or without.
  void burst(double x, double y, const std::shared_ptr<platform::Image>& icon, bool stars);
  virtual double stageChangeStartWaitTime() const { return STAGE_CHANGE_START_WAIT_TIME; }

private:
  void launchStar(double x, double y);
};

using DoneEffectPtr = std::shared_ptr<DoneEffect>;

}  // namespace lexoria
