#pragma once
// An activatable button that carries a free-form property object for its users' ids and data.
#include "WyPlatform/button/ActivatableButton.h"
#include "platform/core/Value.h"

namespace lexoria {

class ActivatableButtonWithProperty : public ActivatableButton {
public:
  using ActivatableButton::ActivatableButton;
  // The object itself; callers change it in place.
  virtual platform::Value& property() { return property_; }

private:
  platform::Value property_ = platform::Value::object();
};

}  // namespace lexoria
