#pragma once
// The UI kit's defaults: native-looking text renderers, and text inputs in the English face.
#include "platform/uikit/Theme.h"

namespace lexoria {

class UiKitThemeLexoria : public platform::Theme {
public:
  explicit UiKitThemeLexoria(platform::DisplayObjectContainer& root, bool scaleToDPI = true);

protected:
  virtual void initialize();
};

}  // namespace lexoria
