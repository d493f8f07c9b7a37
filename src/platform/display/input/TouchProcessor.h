#pragma once
// Turns pointer updates in stage coordinates into touch events on the hit objects.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/input/Touch.h"

namespace platform {

class Stage;
class DisplayObject;

class TouchProcessor {
public:
  explicit TouchProcessor(Stage& stage) : stage_(stage) {}

  // phase: TouchPhase::HOVER, BEGAN, MOVED or ENDED; position in stage coordinates.
  void update(int id, const std::string& phase, double x, double y, double timestamp, bool shift = false,
              bool ctrl = false);
  // Ends every touch in progress where it is (window lost, for one).
  void cancelAll(double timestamp);

  bool multitouchEnabled() const { return multitouch_; }
  void setMultitouchEnabled(bool on) { multitouch_ = on; }
  const std::vector<TouchPtr>& touches() const { return touches_; }

private:
  TouchPtr find(int id) const;
  void dispatch(const TouchPtr& changed, const std::shared_ptr<DisplayObject>& extraTarget, bool shift, bool ctrl);
  std::shared_ptr<DisplayObject> hit(double x, double y);

  Stage& stage_;
  bool multitouch_ = false;
  std::vector<TouchPtr> touches_;
  // The last tap, for tap counts.
  double lastTapTime_ = -1, lastTapX_ = 0, lastTapY_ = 0;
  int lastTapCount_ = 0;
};

}  // namespace platform
