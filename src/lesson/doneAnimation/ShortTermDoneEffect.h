#pragma once
// The done burst with the caller's icon at the caller's point, without stars of its own (the
// callers scatter MoveStar particles) and with a longer wait before the white-out.
#include "lesson/doneAnimation/DoneEffect.h"

namespace lexoria {

class ShortTermDoneEffect : public DoneEffect {
public:
  static constexpr double STAGE_CHANGE_START_WAIT_TIME = 0.5;

  explicit ShortTermDoneEffect(std::shared_ptr<platform::Juggler> scheduler) : DoneEffect(std::move(scheduler)) {}

  // Takes the icon over and releases it when the burst ends.
  void startDoneAnimation(double x, double y, const std::shared_ptr<platform::Image>& icon) { burst(x, y, icon, false); }

protected:
  double stageChangeStartWaitTime() const override { return STAGE_CHANGE_START_WAIT_TIME; }
};

}  // namespace lexoria
