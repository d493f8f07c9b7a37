#pragma once
// Pictures of the common controls by asset name. A control whose picture no loaded group holds
// draws a plain stand-in instead, so a screen without its art still works and looks tidy.
#include <cstdint>
#include <string>

#include "platform/display/textures/Texture.h"

namespace lexoria {

class ChromeArt {
public:
  // The named texture, or null when none is loaded (traced once per name).
  static platform::TexturePtr find(const std::string& name);
  // The named texture, or a plain w × h texture of one colour (0xAARRGGBB).
  static platform::TexturePtr findOr(const std::string& name, int w, int h, std::uint32_t argb);
};

}  // namespace lexoria
