/*
 * Shows whether a slot would accept the tile above it: a taken slot does not light up.
 */
#include "control/dragdrop/DroppableText.h"

#include <algorithm>

#include "control/dragdrop/DragDropSystem.h"

namespace lexoria {

DroppableText::DroppableText(platform::TexturePtr texture, const std::string& text)
    : TextWithBackgroundTexture(std::move(texture), text), textData(text),
      hitType_(DragDropSystem::HIT_TYPE_RECTANGLE) {
  halfWidth_ = background()->width() / 2;
  halfHeight_ = background()->height() / 2;
  radius_ = std::min(halfWidth_, halfHeight_);
}

void DroppableText::dragHit(IDraggable*) {
  if (dropped_) return;
  setScale(hittingZoom);
  background()->setColor(hittingTint);
}

// Resets the look whether or not the slot was lit, so an unhit without a visible hit changes
// nothing.
void DroppableText::dragUnhit(IDraggable*) {
  setScale(1);
  background()->setColor(0xFFFFFF);
}

}  // namespace lexoria
