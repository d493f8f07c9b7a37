#pragma once
// The plain container used to group display objects.
#include "platform/display/objects/DisplayObjectContainer.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
public:
  Sprite() = default;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace platform
