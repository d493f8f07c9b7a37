#pragma once
// Lays styled text out in lines (our line breaker, glyph-coverage runs) and draws it into a
// pixel buffer. Coordinates are logical pixels in the text field's box.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Pixels.h"
#include "platform/display/text/FontRegistry.h"
#include "platform/display/text/TextStyle.h"

namespace platform {

struct TextLayoutOptions {
  double wrapWidth = 0;  // <= 0: lines break only at "\n"
  double leading = 0;    // extra space between lines
  std::string hAlign = "left";  // "left", "center", "right" within boxWidth
  std::string vAlign = "top";   // "top", "center", "bottom" within boxHeight
  double boxWidth = 0;
  double boxHeight = 0;
  // Where set (with wrapWidth > 0), lines break where they do for these spans (the same text at
  // other sizes) wrapped at breakWidth, so text drawn at the window's pixel density keeps the
  // lines it has at its own size whatever the window's scale.
  const std::vector<TextSpan>* breakAs = nullptr;
  double breakWidth = 0;
};

struct TextRect {
  double x = 0, y = 0, width = 0, height = 0;
};

struct TextLayout {
  struct Run {
    backend::Font* font = nullptr;
    std::string text;
    std::uint32_t color = 0;
    double x = 0;  // left edge
    double y = 0;  // top of the font's box (baseline minus the font's ascent)
    double width = 0;
    double height = 0;  // of the line of glyphs the font draws for it
  };
  struct Line {
    std::size_t begin = 0, end = 0;        // cells of the flattened text
    std::size_t firstRun = 0, runCount = 0;  // its runs in `runs`
    double x = 0, y = 0, width = 0, height = 0;
  };
  std::u32string text;  // the flattened text the lines index
  std::vector<Run> runs;
  std::vector<Line> lines;
  double textWidth = 0;   // widest line
  double textHeight = 0;  // lines plus leading between them
  TextRect bounds;        // where the text lies in the box
  bool cutsWord = false;  // a word too wide for the box is broken between its characters
};

class TextLayouter {
public:
  explicit TextLayouter(FontRegistry& fonts = FontRegistry::shared()) : fonts_(fonts) {}

  TextLayout layout(const std::vector<TextSpan>& spans, const TextLayoutOptions& options) const;

  // The largest factor (at most 1, sizes on the 1/8 px grid, no font below minSize) with which
  // the text fits a box of width by height without breaking a word.
  double fitScale(const std::vector<TextSpan>& spans, const TextLayoutOptions& options,
                  double minSize = 4) const;

  // A new ARGB8888 buffer of width by height (at least 1 by 1) with the runs drawn in
  // straight (not premultiplied) alpha; empty on allocation failure. With `top`, the buffer
  // shows the rows from `top` down of the text's own buffer (a band of a long text), pixel for
  // pixel as the whole buffer would show them.
  static backend::Surface render(const TextLayout& layout, int width, int height, int top = 0);

  static std::vector<TextSpan> scaled(const std::vector<TextSpan>& spans, double factor);

private:
  // The spans' text in one string with, per cell, its span, font (coverage fallback) and advance.
  struct Cell {
    std::size_t span = 0;
    backend::Font* font = nullptr;
  };
  struct Flat {
    std::u32string text;
    std::vector<Cell> cells;
    std::vector<double> advances;
  };
  Flat flatten(const std::vector<TextSpan>& spans) const;

  FontRegistry& fonts_;
};

}  // namespace platform
