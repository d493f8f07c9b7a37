#pragma once
// One finger or the mouse: phase, target and present and previous positions in stage space.
#include <memory>
#include <string>

#include "platform/display/Geometry.h"

namespace platform {

class DisplayObject;

namespace TouchPhase {
inline constexpr const char* HOVER = "hover";
inline constexpr const char* BEGAN = "began";
inline constexpr const char* MOVED = "moved";
inline constexpr const char* STATIONARY = "stationary";
inline constexpr const char* ENDED = "ended";
}  // namespace TouchPhase

class Touch {
public:
  explicit Touch(int id) : id_(id) {}

  int id() const { return id_; }
  const std::string& phase() const { return phase_; }
  double globalX() const { return globalX_; }
  double globalY() const { return globalY_; }
  double previousGlobalX() const { return previousGlobalX_; }
  double previousGlobalY() const { return previousGlobalY_; }
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  // The object the touch began on (hover: the object under the pointer); null once released.
  std::shared_ptr<DisplayObject> target() const { return target_.lock(); }

  // Positions in the space of `space` (null: stage space).
  Point getLocation(const DisplayObject* space = nullptr) const;
  Point getPreviousLocation(const DisplayObject* space = nullptr) const;
  Point getMovement(const DisplayObject* space = nullptr) const;
  // True when the target is `object` or one of its descendants.
  bool isTouching(const DisplayObject* object) const;

  // Set by the touch processor.
  void setPhase(std::string p) { phase_ = std::move(p); }
  void setPosition(double x, double y) { globalX_ = x; globalY_ = y; }
  void setPreviousPosition(double x, double y) { previousGlobalX_ = x; previousGlobalY_ = y; }
  void setTarget(std::weak_ptr<DisplayObject> t) { target_ = std::move(t); }
  void setTapCount(int n) { tapCount_ = n; }
  void setTimestamp(double t) { timestamp_ = t; }

private:
  int id_;
  std::string phase_ = TouchPhase::HOVER;
  double globalX_ = 0, globalY_ = 0, previousGlobalX_ = 0, previousGlobalY_ = 0;
  int tapCount_ = 0;
  double timestamp_ = 0;
  std::weak_ptr<DisplayObject> target_;
};

using TouchPtr = std::shared_ptr<Touch>;

}  // namespace platform
