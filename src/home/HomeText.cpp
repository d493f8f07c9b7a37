#include "home/HomeText.h"

#include "WyPlatform/text/TypeWriter.h"
#include "platform/display/text/TextColor.h"

namespace lexoria {

using namespace platform;

TextFieldPtr HomeText::field(const std::string& text, double size, std::uint32_t color, const char* hAlign,
                             double width, double height, bool bold) {
  auto f = TypeWriter::textField(text, TypeWriter::STYLE_BASE,
                                 Value::object({{"size", size},
                                                {"color", static_cast<double>(color)},
                                                {"bold", bold},
                                                {"hAlign", hAlign},
                                                {"vAlign", "center"},
                                                {"autoScale", true},
                                                {"autoSize", "none"}}),
                                 width, height);
  f->setWidth(width);
  f->setHeight(height);
  f->setTouchable(false);
  return f;
}

std::uint32_t HomeText::inkOn(std::uint32_t color, double size, std::uint32_t background) {
  return readableOn(color, background, neededContrast(size));
}

}  // namespace lexoria
