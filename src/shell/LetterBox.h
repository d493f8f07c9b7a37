#pragma once
// Opaque bars over the drawn area outside the logical view (none for the usual 16:9 fit).
#include <cstdint>

#include "WyPlatform/ApplicationView.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class LetterBox : public platform::Sprite {
public:
  explicit LetterBox(const ApplicationView& view, std::uint32_t color = 0x000000);
  bool isMasked() const { return masked_; }

private:
  bool masked_ = false;
};

}  // namespace lexoria
