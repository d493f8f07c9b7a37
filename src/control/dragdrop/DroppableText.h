/*
 * Keeps the state of one slot: its hit shape, its highlight settings and the tile it holds.
 */
#pragma once
// A slot that takes one tile: a free slot grows and tints while a tile is over it.
#include <cstdint>
#include <string>

#include "control/dragdrop/IDroppable.h"
#include "control/dragdrop/TextWithBackgroundTexture.h"

namespace lexoria {

class DroppableText : public TextWithBackgroundTexture, public IDroppable {
public:
  explicit DroppableText(platform::TexturePtr texture, const std::string& text = "");

  std::string textData;
  double hittingZoom = 1.3;
  std::uint32_t hittingTint = 0xFFDDF7;

  // Null means free. DraggableText reads this on release to decide between landing and flying
  // home, so it must still show the state before the drop.
  IDraggable* droppedDraggable() const { return dropped_; }

  void setHitType(std::string type) { hitType_ = std::move(type); }
  void setHitHalfWidth(double v) { halfWidth_ = v; }
  void setHitHalfHeight(double v) { halfHeight_ = v; }
  void setHitRadius(double v) { radius_ = v; }

  platform::Point hitCenter() const override { return {x(), y()}; }
  std::string hitType() const override { return hitType_; }
  double hitHalfWidth() const override { return halfWidth_; }
  double hitHalfHeight() const override { return halfHeight_; }
  double hitRadius() const override { return radius_; }
  void dragHit(IDraggable* draggable) override;
  void dragUnhit(IDraggable* draggable) override;
  // Overwrites without a check; the tile has already made sure in dragWillEnd() that the slot is
  // free.
  void dragDropped(IDraggable* draggable) override { dropped_ = draggable; }
  void dragUndropped(IDraggable*) override { dropped_ = nullptr; }

private:
  std::string hitType_;
  double halfWidth_, halfHeight_, radius_;
  // Not owned: it is compared with null here and never followed.
  IDraggable* dropped_ = nullptr;
};

}  // namespace lexoria
