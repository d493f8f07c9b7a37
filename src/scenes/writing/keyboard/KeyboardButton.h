#pragma once
// One key of the on-screen keyboard: a first state and, for letters and shift, a second state
// whose picture it shows while switched.
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"

namespace lexoria {

class KeyboardButton : public ActivatableButton {
public:
  KeyboardButton(std::optional<std::string> firstKey, std::optional<std::string> secondKey,
                 platform::TexturePtr firstTexture, platform::TexturePtr secondTexture = nullptr);

  // Switches to the other state when there is a second picture.
  void toggleState();
  bool useFirst() const { return useFirst_; }
  const std::optional<std::string>& firstKey() const { return firstKey_; }
  const std::optional<std::string>& secondKey() const { return secondKey_; }
  bool hasSecondState() const { return secondTexture_ != nullptr; }

private:
  void showState();

  std::optional<std::string> firstKey_, secondKey_;
  platform::TexturePtr firstTexture_, secondTexture_;
  bool useFirst_ = true;
};

using KeyboardButtonPtr = std::shared_ptr<KeyboardButton>;

}  // namespace lexoria
