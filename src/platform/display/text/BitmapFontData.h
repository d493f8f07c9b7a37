#pragma once
// The description of a bitmap font in the XML format of bitmap-font tools:
// <font><info face size/><common lineHeight base/><pages><page id file/></pages>
// <chars><char id x y width height xoffset yoffset xadvance/></chars>
// <kernings><kerning first second amount/></kernings></font>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class BitmapFontError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct BitmapChar {
  char32_t id = 0;
  double x = 0, y = 0, width = 0, height = 0;  // region in the font's texture
  double xOffset = 0, yOffset = 0, xAdvance = 0;
  std::map<char32_t, double> kernings;  // by the previous character
};

struct BitmapFontData {
  std::string face;
  double size = 0;
  double lineHeight = 0;
  double base = 0;
  std::string pageFile;  // the texture file of page 0, as written
  std::unordered_map<char32_t, BitmapChar> chars;

  const BitmapChar* find(char32_t c) const {
    auto it = chars.find(c);
    return it == chars.end() ? nullptr : &it->second;
  }
};

// Throws BitmapFontError naming what is wrong (not XML, no <font>, a bad <char>) for bad input.
BitmapFontData parseBitmapFontXml(std::string_view xml);

}  // namespace platform
