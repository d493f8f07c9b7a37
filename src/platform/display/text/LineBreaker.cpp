#include "platform/display/text/LineBreaker.h"

#include <string_view>

namespace platform {

namespace {

constexpr std::u32string_view kNoStart =
    U"、。，．」』）］｝〕〉》】・ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ！？：；々ゝゞヽヾ"
    U",.)]}!?:;%";
constexpr std::u32string_view kNoEnd = U"「『（［｛〔〈《【([{";

bool isAsciiWordChar(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool isKanjiOrKatakana(char32_t c) {
  return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}

// A break where a phrase ends: at a space or after a hyphen, after closing punctuation, between
// Latin and Japanese, or after a particle that a word in kanji or katakana follows ("を|読もう",
// "自己紹介を|聞き取ろう"). Breaking elsewhere inside Japanese may split a word ("読も|う",
// "聞き|取ろう").
bool endsPhrase(const std::u32string& text, std::size_t i) {
  const char32_t prev = text[i - 1], cur = text[i];
  if (LineBreaker::isSpace(prev) || prev == U'-') return true;
  if (std::u32string_view(U"、。，．」』）！？").find(prev) != std::u32string_view::npos) return true;
  if (LineBreaker::isCjk(prev) != LineBreaker::isCjk(cur)) return true;
  const bool particle = std::u32string_view(U"をはがにでとのもへや").find(prev) != std::u32string_view::npos;
  return particle && (isKanjiOrKatakana(cur) || LineBreaker::isNoLineEnd(cur));
}

}  // namespace

bool LineBreaker::isNoLineStart(char32_t c) { return kNoStart.find(c) != std::u32string_view::npos; }

bool LineBreaker::isNoLineEnd(char32_t c) { return kNoEnd.find(c) != std::u32string_view::npos; }

bool LineBreaker::isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, CJK punctuation, kana, ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);   // supplementary ideographs
}

bool LineBreaker::canBreakBefore(const std::u32string& text, std::size_t i) {
  if (i == 0 || i >= text.size()) return false;
  char32_t prev = text[i - 1];
  char32_t cur = text[i];
  if (prev == U'\n') return true;
  if (isSpace(cur) || cur == U'\n') return false;
  if (isNoLineStart(cur) || isNoLineEnd(prev)) return false;
  if (isSpace(prev)) return true;
  if (prev == U'-' && i >= 2 && isAsciiWordChar(text[i - 2])) return true;
  return isCjk(prev) || isCjk(cur);
}

std::vector<LineBreaker::Line> LineBreaker::breakLines(const std::u32string& text,
                                                       const std::vector<double>& advances,
                                                       double maxWidth) {
  std::vector<Line> lines;
  const std::size_t n = text.size();
  auto trimmedEnd = [&](std::size_t begin, std::size_t end) {
    while (end > begin && (isSpace(text[end - 1]) || text[end - 1] == U'\n')) --end;
    return end;
  };
  auto adv = [&](std::size_t i) { return i < advances.size() ? advances[i] : 0.0; };
  std::size_t pos = 0;
  bool endedWithNewline = false;
  while (pos < n) {
    const std::size_t start = pos;
    std::size_t lastBreak = 0, lastPhraseEnd = 0;
    double width = 0, widthAtPhraseEnd = 0;
    std::size_t i = start;
    bool wrapped = false;
    while (i < n && text[i] != U'\n') {
      if (i > start && canBreakBefore(text, i)) {
        lastBreak = i;
        if (endsPhrase(text, i)) {
          lastPhraseEnd = i;
          widthAtPhraseEnd = width;
        }
      }
      if (maxWidth > 0 && i > start && !isSpace(text[i]) && width + adv(i) > maxWidth) {
        // The last phrase end, unless it leaves the line less than half full.
        std::size_t brk = lastBreak > start ? lastBreak : i;
        if (lastPhraseEnd > start && widthAtPhraseEnd >= maxWidth / 2) brk = lastPhraseEnd;
        if (brk == i) {
          // A cut inside a run without break opportunities still keeps the line rules: pull
          // characters over to the next line, or else let the marks hang past the edge.
          auto bad = [&](std::size_t b) { return isNoLineStart(text[b]) || isNoLineEnd(text[b - 1]); };
          std::size_t b = brk;
          while (b > start + 1 && bad(b)) --b;
          if (!bad(b)) {
            brk = b;
          } else {
            while (brk < n && bad(brk)) ++brk;
          }
        }
        lines.push_back({start, trimmedEnd(start, brk), brk < n && !canBreakBefore(text, brk)});
        pos = brk;
        while (pos < n && isSpace(text[pos])) ++pos;  // spaces at a wrap vanish
        wrapped = true;
        break;
      }
      width += adv(i);
      ++i;
    }
    if (wrapped) {
      endedWithNewline = false;
      continue;
    }
    lines.push_back({start, trimmedEnd(start, i)});
    endedWithNewline = i < n;  // stopped on "\n"
    pos = i + 1;
  }
  if (endedWithNewline || lines.empty()) lines.push_back({n, n});
  return lines;
}

}  // namespace platform
