#pragma once
// A picture button that reports a fixed value when pushed; the progress strip's numbered boxes.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ReadAloudQuestionButton : public platform::Sprite {
public:
  using PushCallback = std::function<void(const platform::Value& value)>;

  // An active button of the named split-resource picture.
  ReadAloudQuestionButton(const std::string& pictureName, PushCallback onPush, platform::Value value);

  const ActivatableButtonPtr& button() const { return button_; }
  const platform::Value& value() const { return value_; }

private:
  ActivatableButtonPtr button_;
  PushCallback onPush_;
  platform::Value value_;
};

}  // namespace lexoria
