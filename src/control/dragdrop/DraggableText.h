#pragma once
// A draggable letter or word tile. Picked up, it comes to the front, grows and turns translucent;
// released over a free text slot it flies onto it, anywhere else it flies home (where it was
// first picked up). Flights run on the tile's scheduler; touches that begin in flight start no drag.
#include <functional>
#include <optional>
#include <string>

#include "control/dragdrop/IDraggable.h"
#include "control/dragdrop/TextWithBackgroundTexture.h"
#include "platform/display/animation/Juggler.h"

namespace lexoria {

class DraggableText : public TextWithBackgroundTexture, public IDraggable {
public:
  explicit DraggableText(platform::TexturePtr texture, const std::string& text = "");

  std::string textData;
  double draggingAlpha = 0.7;
  double draggingZoom = 1.2;
  double flySpeed = 1500;
  // Null: the engine's global scheduler.
  platform::JugglerPtr jugglar;
  std::function<void(IDroppable*)> onDropCompleted;
  std::function<void(IDroppable*)> onTap;

  const std::optional<platform::Point>& originalPosition() const { return originalPosition_; }
  bool isFlying() const { return flying_; }

  void setHitType(std::string type) { hitType_ = std::move(type); }
  void setHitHalfWidth(double v) { halfWidth_ = v; }
  void setHitHalfHeight(double v) { halfHeight_ = v; }
  void setHitRadius(double v) { radius_ = v; }

  // Flies home; without a home, to where it is.
  void resetPosition(std::function<void()> onComplete = {});
  void flyToPosition(double x, double y, std::function<void()> onComplete = {});
  // Seconds a flight over `distance` points takes.
  double flightTime(double distance) const;

  platform::Point hitCenter() const override { return {x(), y()}; }
  std::string hitType() const override { return hitType_; }
  double hitHalfWidth() const override { return halfWidth_; }
  double hitHalfHeight() const override { return halfHeight_; }
  double hitRadius() const override { return radius_; }
  bool isDragging() const override { return dragging_; }
  void setIsDragging(bool dragging) override { dragging_ = dragging; }
  bool dragWillStart(IDroppable* droppedOn) override;
  void dragStarted() override;
  void dragMoved(double dx, double dy) override;
  bool dragWillEnd(IDroppable* target) override;
  void dragEnd(IDroppable* target) override;

private:
  std::string hitType_;
  double halfWidth_, halfHeight_, radius_;
  bool dragging_ = false;
  bool flying_ = false;
  std::optional<platform::Point> originalPosition_;
  platform::TweenPtr flight_;
};

}  // namespace lexoria
