#pragma once
// A display object that draws nothing and carries one object of the native overlay (video,
// animation), which lies above the whole display tree. While the placeholder is on the stage its
// overlay object is on the overlay, and position, size, visibility, opacity, rotation and scale
// are passed on, so screens place the overlay object like any display object.
#include <memory>
#include <optional>

#include "platform/display/objects/DisplayObject.h"
#include "platform/video/OverlayObject.h"

namespace lexoria {

class NativeOverlayPlaceholder : public platform::DisplayObject {
public:
  NativeOverlayPlaceholder();
  ~NativeOverlayPlaceholder() override;

  // x and y move the overlay object by the same amount.
  void setX(double v);
  void setY(double v);
  void setPosition(double px, double py) {
    setX(px);
    setY(py);
  }
  // The overlay object's size when there is one, else the size last set, else 0.
  double width() const;
  double height() const;
  void setWidth(double w) override;
  void setHeight(double h) override;
  // Stored here and given to the overlay object; the placeholder itself stays undrawn.
  void setVisible(bool v);
  bool visible() const { return visibleFlag_; }
  // Touchability and engine-side visibility together, so touches find the placeholder.
  void setTouchable(bool v);
  bool touchable() const;
  void setAlpha(double v);
  void setRotation(double radians);
  void setScaleX(double v);
  void setScaleY(double v);

  platform::Rectangle getBounds(const platform::DisplayObject* targetSpace) const override;
  void render(platform::Painter& painter, const platform::RenderState& state) override;
  void dispose() override;
  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;
  bool setProperty(std::string_view name, const platform::Value& value) override;

  const std::shared_ptr<platform::OverlayObject>& nativeObject() const { return overlay_; }
  bool isAdded() const { return added_; }
  // Puts the overlay object at the stage position of the placeholder's origin.
  void resetPosition();
  // resetPosition, then the stored visibility, size, opacity, rotation and scale.
  void reset();

protected:
  // Listens for the stage; called by the subclasses' factories once the object is shared.
  void init();
  void setNativeObject(std::shared_ptr<platform::OverlayObject> o) { overlay_ = std::move(o); }
  virtual void addNativeObject();
  virtual void removeNativeObject();

private:
  std::shared_ptr<platform::OverlayObject> overlay_;
  bool added_ = false;
  bool visibleFlag_ = true;
  std::optional<double> width_, height_;
};

}  // namespace lexoria
