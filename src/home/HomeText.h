#pragma once
// The texts the homes and doors write on their pictures: one line in the default Japanese font,
// bold unless asked otherwise, centred vertically and shrunk to fit its box, taking no touches.
#include <cstdint>
#include <string>

#include "platform/display/text/TextField.h"

namespace lexoria {

class HomeText {
public:
  static platform::TextFieldPtr field(const std::string& text, double size, std::uint32_t color, const char* hAlign,
                                      double width, double height, bool bold = true);
  // A kind's colour as text of `size` on a light row: the nearest darker shade that reads there.
  static std::uint32_t inkOn(std::uint32_t color, double size, std::uint32_t background = 0xFFFFFF);
};

}  // namespace lexoria
