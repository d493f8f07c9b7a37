/*
 * Turns styled spans into positioned runs and lines, then draws those runs into a pixel buffer.
 * Layout flattens the spans into one string with a font and an advance per cell, lets the line
 * breaker choose the lines, cuts each line into runs, and shifts everything for alignment last.
 * The fit search repeats that whole layout at smaller sizes. Drawing needs only the finished runs,
 * but these hold plain font pointers, so the fonts must still be open.
 */
#include "platform/display/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/Fonts.h"
#include "platform/display/text/LineBreaker.h"
#include "platform/display/text/Utf8.h"

namespace platform {

namespace {

// Room is negative when the text is larger than the box: centred text then sticks out equally on
// both sides (-10 gives -5), and far-aligned text sticks out at the near side. Any other word
// gives 0.
double alignOffset(const std::string& how, double room, const char* centre, const char* far) {
  if (how == centre) return room / 2;
  if (how == far) return room;
  return 0;
}

// Straight-alpha "over" of src onto dst at (dx, dy).
// Both buffers are plain memory (made here or by the rasteriser, never run-length encoded), so
// their pixels are read without locking.
void blendOver(const backend::Surface& src, backend::Surface& dst, int dx, int dy) {
  const backend::Surface s = src.toArgb();
  if (!s) return;
  for (int y = 0; y < s.height(); ++y) {
    int ty = y + dy;
    if (ty < 0 || ty >= dst.height()) continue;
    const std::uint32_t* sp = s.row(y);
    std::uint32_t* dp = dst.row(ty);
    for (int x = 0; x < s.width(); ++x) {
      int tx = x + dx;
      if (tx < 0 || tx >= dst.width()) continue;
      std::uint32_t sv = sp[x];
      unsigned sa = sv >> 24;
      // Leaving out clear source pixels also keeps oa above zero for the division below.
      if (sa == 0) continue;
      std::uint32_t dv = dp[tx];
      unsigned da = dv >> 24;
      if (sa == 255 || da == 0) {
        dp[tx] = sv;
        continue;
      }
      // Colours are weighted by alpha and divided by oa because the result is straight alpha.
      // Alpha 128 over 128 gives fs 0.502, fd 0.250 and oa 0.752, stored as 192.
      double fs = sa / 255.0, fd = da / 255.0 * (1 - fs);
      double oa = fs + fd;
      auto ch = [&](int shift) {
        double v = (((sv >> shift) & 0xFF) * fs + ((dv >> shift) & 0xFF) * fd) / oa;
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      };
      std::uint32_t a = static_cast<std::uint32_t>(std::lround(oa * 255));
      dp[tx] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
}

}  // namespace

std::vector<TextSpan> TextLayouter::scaled(const std::vector<TextSpan>& spans, double factor) {
  std::vector<TextSpan> out = spans;
  // Sizes are rounded down to 1/8 px and kept at 1 or more: 12 at factor 0.7 is 8.4 and becomes
  // 8.375.
  for (TextSpan& s : out) s.format.size = std::max(1.0, std::floor(s.format.size * factor * 8) / 8);
  return out;
}

TextLayouter::Flat TextLayouter::flatten(const std::vector<TextSpan>& spans) const {
  Flat out;
  for (std::size_t si = 0; si < spans.size(); ++si) {
    std::u32string t = utf8ToU32(spans[si].text);
    normaliseBreaks(t);
    const TextFormat& f = spans[si].format;
    auto runs = fonts_.splitByCoverage(t, f.face, f.size, f.bold, f.italic, f.underline);
    // Coverage runs count from the start of their own span, so base moves them to cells of the
    // joined text.
    std::size_t base = out.text.size();
    out.text += t;
    out.cells.resize(out.text.size(), Cell{si, nullptr});
    for (auto& r : runs)
      for (std::size_t k = r.begin; k < r.end; ++k) out.cells[base + k].font = r.font;
  }
  out.advances.assign(out.text.size(), 0.0);
  for (std::size_t i = 0; i < out.text.size(); ++i) {
    char32_t c = out.text[i];
    int adv = 0;
    // Line breaks, other control characters and cells without a font keep an advance of 0.
    if (out.cells[i].font && c >= 0x20 && backend::glyphAdvance(out.cells[i].font, c, adv)) out.advances[i] = adv;
  }
  return out;
}

TextLayout TextLayouter::layout(const std::vector<TextSpan>& spans,
                                const TextLayoutOptions& options) const {
  TextLayout out;
  Flat flat = flatten(spans);
  out.text = std::move(flat.text);
  const std::vector<Cell>& cells = flat.cells;

  std::vector<LineBreaker::Line> lines;
  if (options.breakAs && options.wrapWidth > 0) {
    Flat as = flatten(*options.breakAs);
    // Line ranges index the cells of out.text, so breaks from the other spans are taken only when
    // both texts are identical; otherwise the text wraps at wrapWidth.
    if (as.text == out.text) lines = LineBreaker::breakLines(as.text, as.advances, options.breakWidth);
  }
  if (lines.empty()) lines = LineBreaker::breakLines(out.text, flat.advances, options.wrapWidth);
  for (const auto& l : lines) out.cutsWord = out.cutsWord || l.cutsWord;

  // Metrics of the font in force at a cell (the previous cell's for an empty line).
  auto fontAt = [&](std::size_t i) -> backend::Font* {
    // With no text at all, the first span's format still supplies a font, so that an empty line
    // can have a height.
    if (cells.empty()) {
      if (spans.empty()) return nullptr;
      const TextFormat& f = spans[0].format;
      return fonts_.font(f.face, f.size, f.bold, f.italic, f.underline);
    }
    std::size_t k = std::min(i, cells.size() - 1);
    if (cells[k].font) return cells[k].font;
    const TextFormat& f = spans[cells[k].span].format;
    return fonts_.font(f.face, f.size, f.bold, f.italic, f.underline);
  };

  double y = 0;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const auto& l = lines[li];
    TextLayout::Line line;
    line.begin = l.begin;
    line.end = l.end;
    line.y = y;
    double ascent = 0, descent = 0;
    auto takeMetrics = [&](backend::Font* f) {
      if (!f) return;
      ascent = std::max(ascent, static_cast<double>(backend::fontAscent(f)));
      descent = std::max(descent, static_cast<double>(-backend::fontDescent(f)));
    };
    std::size_t firstRun = out.runs.size();
    std::size_t i = l.begin;
    while (i < l.end) {
      // A run ends where the font or colour changes; a span boundary alone does not end it.
      std::size_t j = i + 1;
      while (j < l.end && cells[j].font == cells[i].font &&
             spans[cells[j].span].format.color == spans[cells[i].span].format.color)
        ++j;
      TextLayout::Run run;
      run.font = cells[i].font;
      run.color = spans[cells[i].span].format.color;
      run.text = u32ToUtf8(std::u32string_view(out.text).substr(i, j - i));
      int w = 0, h = 0;
      // The run is measured as a whole, while the breaker added up single advances, so the two
      // widths need not agree.
      if (run.font && backend::textSize(run.font, run.text, w, h)) {
        run.width = w;
        run.height = h;
      }
      run.x = line.width;
      line.width += run.width;
      takeMetrics(run.font);
      out.runs.push_back(std::move(run));
      i = j;
    }
    if (l.begin == l.end) takeMetrics(fontAt(l.begin > 0 ? l.begin - 1 : 0));
    line.height = ascent + descent;
    // This needs a second pass, since the line's ascent is known only after its last run. It puts
    // all runs on one baseline: with a line ascent of 20, a run of ascent 15 starts 5 below the
    // line's top.
    for (std::size_t r = firstRun; r < out.runs.size(); ++r)
      out.runs[r].y = y + ascent - (out.runs[r].font ? backend::fontAscent(out.runs[r].font) : 0);
    out.textWidth = std::max(out.textWidth, line.width);
    y += line.height;
    if (li + 1 < lines.size()) y += options.leading;
    line.firstRun = firstRun;
    line.runCount = out.runs.size() - firstRun;
    out.lines.push_back(line);
  }
  out.textHeight = y;

  // Alignment inside the box.
  double boxW = options.boxWidth > 0 ? options.boxWidth : out.textWidth;
  // An unset box size counts as the text's own size, so there is no vertical room to share out,
  // while shorter lines still align against the widest one.
  double boxH = options.boxHeight > 0 ? options.boxHeight : out.textHeight;
  double dy = alignOffset(options.vAlign, boxH - out.textHeight, "center", "bottom");
  double minX = 1e300;
  for (auto& line : out.lines) {
    double dx = alignOffset(options.hAlign, boxW - line.width, "center", "right");
    line.x = dx;
    line.y += dy;
    for (std::size_t k = line.firstRun; k < line.firstRun + line.runCount; ++k) {
      out.runs[k].x += dx;
      out.runs[k].y += dy;
    }
    minX = std::min(minX, dx);
  }
  // The widest line has the smallest offset, so minX and textWidth together enclose every line.
  out.bounds = {out.lines.empty() ? 0 : minX, dy, out.textWidth, out.textHeight};
  return out;
}

double TextLayouter::fitScale(const std::vector<TextSpan>& spans, const TextLayoutOptions& options,
                              double minSize) const {
  auto fits = [&](double factor) {
    TextLayout l = layout(factor == 1 ? spans : scaled(spans, factor), options);
    return !l.cutsWord && l.textWidth <= options.boxWidth + 0.01 && l.textHeight <= options.boxHeight + 0.01;
  };
  if (fits(1)) return 1;
  double maxSize = 0;
  for (auto& s : spans) maxSize = std::max(maxSize, s.format.size);
  if (maxSize <= minSize) return 1;
  // Binary search on the 1/8 px grid of the largest size.
  int lo = static_cast<int>(std::ceil(minSize * 8)), hi = static_cast<int>(std::floor(maxSize * 8)) - 1;
  // If no size fits, the smallest one tried is still the answer. For a largest size of 12 and a
  // minimum of 4, lo is 32 and hi 95 (96 failed above), so the first try is 63, or 7.875 px.
  int best = lo;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (fits(mid / 8.0 / maxSize)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best / 8.0 / maxSize;
}

backend::Surface TextLayouter::render(const TextLayout& layout, int width, int height, int top) {
  backend::Surface surface = backend::Surface::create(std::max(1, width), std::max(1, height));
  if (!surface) return surface;
  surface.fill(0);
  for (const auto& run : layout.runs) {
    if (!run.font || run.text.empty()) continue;
    // Runs clearly above or below the rows asked for are not drawn at all; a run near them is
    // drawn and clipped, so the margin only costs time.
    const long y = std::lround(run.y);
    // An unknown height gets a wide margin instead of a guess. A run of height 20 at y 100 is
    // skipped for a band starting at 256, because 100 + 40 lies above it.
    const double reach = run.height > 0 ? run.height : 4096;
    if (static_cast<double>(y) - reach >= static_cast<double>(top) + height ||
        static_cast<double>(y) + 2 * reach <= static_cast<double>(top))
      continue;
    bool visible = false;
    for (char ch : run.text)
      if (ch != ' ') visible = true;
    if (!visible) continue;
    const backend::Color8 c{static_cast<std::uint8_t>((run.color >> 16) & 0xFF),
                            static_cast<std::uint8_t>((run.color >> 8) & 0xFF), static_cast<std::uint8_t>(run.color & 0xFF),
                            255};
    const backend::Surface glyphs = backend::renderText(run.font, run.text, c);
    if (!glyphs) continue;
    // The row is rounded before top is subtracted, so a run lands on the same text row in
    // whichever band draws it.
    blendOver(glyphs, surface, static_cast<int>(std::lround(run.x)), static_cast<int>(y) - top);
  }
  return surface;
}

}  // namespace platform
