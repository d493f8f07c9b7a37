/*
 * Gives labels their shared settings and picks text colours that stay readable on a background.
 */
#include "home/HomeText.h"

#include "WyPlatform/stage/UIFactory.h"
#include "platform/display/text/TextColor.h"

namespace lexoria {

using namespace platform;

TextFieldPtr HomeText::field(const std::string& text, double size, std::uint32_t color, const char* hAlign,
                             double width, double height, bool bold) {
  return UIFactory::label(text, {.size = size, .color = color, .bold = bold, .hAlign = hAlign, .vAlign = "center"},
                          {width, height}, Fit::Shrink);
}

// The contrast needed depends on the text size, so one colour can give different inks at different
// sizes.
std::uint32_t HomeText::inkOn(std::uint32_t color, double size, std::uint32_t background) {
  return readableOn(color, background, neededContrast(size));
}

}  // namespace lexoria
