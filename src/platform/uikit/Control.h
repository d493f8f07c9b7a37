#pragma once
// Base of the UI kit's controls: an explicit size, invalidation flags and deferred validation
// through the ValidationQueue. A control validates only while it is on the stage; when it first
// arrives there the theme's initializer for its class has run (see Theme) and initialize() is
// called once.
#include <set>
#include <string>

#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/uikit/ValidationQueue.h"

namespace platform {

namespace InvalidationFlag {
inline constexpr const char* ALL = "all";
inline constexpr const char* SIZE = "size";
inline constexpr const char* DATA = "data";
inline constexpr const char* STYLES = "styles";
inline constexpr const char* STATE = "state";
inline constexpr const char* SELECTED = "selected";
}  // namespace InvalidationFlag

class Control : public DisplayObjectContainer, public IValidating {
public:
  Control();
  ~Control() override;

  // Sizes are the control's own (unscaled) box; width() and height() report it scaled.
  double actualWidth() const { return actualWidth_; }
  double actualHeight() const { return actualHeight_; }
  void setWidth(double w) override;
  void setHeight(double h) override;
  void setSize(double w, double h);
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& local, bool forTouch = false) override;

  bool isEnabled() const { return isEnabled_; }
  virtual void setIsEnabled(bool e);

  void invalidate(const std::string& flag = InvalidationFlag::ALL);
  // With no flag: whether anything is invalid.
  bool isInvalid(const std::string& flag = {}) const;
  // Runs draw() when on the stage and invalid; clears the flags.
  void validate() override;
  int depth() const override { return depth_; }
  std::uint64_t validationCount() const { return validations_; }

  bool isInitialized() const { return initialized_; }
  // Set by the theme once its initializer for this class has run.
  bool isThemeApplied() const { return themeApplied_; }
  void markThemeApplied() { themeApplied_ = true; }

  void dispose() override;

protected:
  virtual void initialize() {}
  virtual void draw() {}
  // Sets the actual size from drawing (no invalidation).
  void setActualSize(double w, double h);

private:
  void onAddedToStage();
  void enqueue();

  double actualWidth_ = 0;
  double actualHeight_ = 0;
  bool isEnabled_ = true;
  bool initialized_ = false;
  bool themeApplied_ = false;
  bool validating_ = false;
  int depth_ = -1;
  std::uint64_t validations_ = 0;
  std::set<std::string> flags_;
  std::set<std::string> raised_;  // invalidated while drawing
};

}  // namespace platform
