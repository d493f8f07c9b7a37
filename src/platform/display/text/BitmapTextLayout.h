#pragma once
// Places the glyphs of a bitmap font for a text, with the same line breaking as TrueType text.
#include <string>
#include <vector>

#include "platform/display/text/BitmapFontData.h"
#include "platform/display/text/TextLayout.h"

namespace platform {

struct BitmapGlyph {
  const BitmapChar* ch = nullptr;
  double x = 0, y = 0;  // top-left of the glyph's region, in the box
  double scale = 1;     // font size / the description's size
};

struct BitmapTextLayout {
  std::vector<BitmapGlyph> glyphs;
  double textWidth = 0;
  double textHeight = 0;
  TextRect bounds;
  std::size_t lineCount = 0;
  bool cutsWord = false;  // a word too wide for the box is broken between its characters
};

// Characters the font lacks are skipped (a space without its own char advances by a third of the
// size). size <= 0 uses the description's size.
BitmapTextLayout layoutBitmapText(const BitmapFontData& font, const std::string& text, double size,
                                  const TextLayoutOptions& options);

}  // namespace platform
