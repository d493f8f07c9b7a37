/*
 * Gives each character an advance at the wanted size, lets LineBreaker cut the text into lines,
 * then aligns each line in the box and emits placed glyphs. Kerning is part of the advance but is
 * also kept on its own, so that it can be taken back where a line begins. The glyphs point into
 * the font's character table, so the font must outlive the layout.
 */
#include "platform/display/text/BitmapTextLayout.h"

#include <algorithm>

#include "platform/display/text/LineBreaker.h"
#include "platform/display/text/Utf8.h"

namespace platform {

BitmapTextLayout layoutBitmapText(const BitmapFontData& font, const std::string& text, double size,
                                  const TextLayoutOptions& options) {
  BitmapTextLayout out;
  // Size 16 with a font described at 32 gives 0.5.
  const double scale = size > 0 ? size / font.size : 1.0;
  std::u32string t = utf8ToU32(text);
  normaliseBreaks(t);
  std::vector<double> adv(t.size(), 0.0);
  std::vector<double> kern(t.size(), 0.0);  // part of adv owed to the pair with the previous char
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == U'\n') continue;
    const BitmapChar* c = font.find(t[i]);
    if (c) {
      adv[i] = c->xAdvance * scale;
      if (i > 0)
        if (auto k = c->kernings.find(t[i - 1]); k != c->kernings.end()) kern[i] = k->second * scale;
      adv[i] += kern[i];
    } else if (t[i] == U' ' || t[i] == U'\t') {
      adv[i] = font.size * scale / 3;
    }
  }
  auto lines = LineBreaker::breakLines(t, adv, options.wrapWidth);
  out.lineCount = lines.size();
  for (const auto& l : lines) out.cutsWord = out.cutsWord || l.cutsWord;
  const double lineHeight = font.lineHeight * scale;
  std::vector<double> widths;
  for (auto& l : lines) {
    // The advance of the first character already contains its kerning. With xAdvance 10 and
    // kerning -2 the advance is 8; starting from 2 restores the width to 10.
    double w = l.begin < l.end ? -kern[l.begin] : 0;  // no pair across a line start
    for (std::size_t i = l.begin; i < l.end; ++i) w += adv[i];
    widths.push_back(w);
    out.textWidth = std::max(out.textWidth, w);
  }
  const auto lineCount = static_cast<double>(lines.size());
  // Leading lies only between lines: three lines of 20 with leading 4 make 68.
  out.textHeight = lineCount * lineHeight + (lines.size() > 1 ? (lineCount - 1) * options.leading : 0);
  double boxW = options.boxWidth > 0 ? options.boxWidth : out.textWidth;
  double boxH = options.boxHeight > 0 ? options.boxHeight : out.textHeight;
  double dy = options.vAlign == "center" ? (boxH - out.textHeight) / 2
              : options.vAlign == "bottom" ? boxH - out.textHeight : 0;
  // The huge start value lets the first line's offset win the minimum.
  double minX = lines.empty() ? 0 : 1e300;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    double dx = options.hAlign == "center" ? (boxW - widths[li]) / 2
                : options.hAlign == "right" ? boxW - widths[li] : 0;
    minX = std::min(minX, dx);
    // Starts back by the same kerning that the glyph position adds below, so the first glyph lands
    // at dx plus its own offset.
    double x = dx - (lines[li].begin < lines[li].end ? kern[lines[li].begin] : 0);
    double y = dy + static_cast<double>(li) * (lineHeight + options.leading);
    for (std::size_t i = lines[li].begin; i < lines[li].end; ++i) {
      const BitmapChar* c = font.find(t[i]);
      if (c && c->width > 0 && c->height > 0)
        out.glyphs.push_back({c, x + kern[i] + c->xOffset * scale, y + c->yOffset * scale, scale});
      x += adv[i];
    }
  }
  out.bounds = {minX, dy, out.textWidth, out.textHeight};
  return out;
}

}  // namespace platform
