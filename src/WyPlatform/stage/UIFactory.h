#pragma once
// Makes the developer text buttons and the image buttons that stage plans ask for.
#include <functional>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/StandardButton.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace lexoria {

class UIFactory {
public:
  // A STYLE_DEBUG standard button, not highlighted, with the filter avoided.
  static StandardButtonPtr newDebugButton(platform::DisplayObjectContainer* parent, const std::string& label,
                                          std::function<void()> onPush);
  // An image button; an empty atlas name searches by texture name alone, an empty down name
  // gives no down texture. The overlay ({spriteName, atlasName?, placement keys}) is an image
  // placed on the button's contents.
  static ActivatableButtonPtr newButton(platform::DisplayObjectContainer* parent, const std::string& atlasName,
                                        const std::string& upName, const std::string& downName,
                                        std::function<void()> onPush, const platform::Value& overlay = {},
                                        bool avoidFilter = false);
  // Pivot first ("left"/"center"/"right", "top"/"center"/"bottom" or numbers), then every other
  // key that is a property of the object; then on top of the parent, when one is given.
  static platform::DisplayObjectPtr place(const platform::DisplayObjectPtr& object,
                                          platform::DisplayObjectContainer* parent, const platform::Value& options);
};

}  // namespace lexoria
