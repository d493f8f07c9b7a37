#pragma once
// Line breaking for mixed English and Japanese text: English breaks at spaces and after hyphens,
// Japanese between any two characters, except that closing punctuation, small kana and the
// prolonged sound mark never start a line and opening brackets never end one. A wrapped line
// ends where a phrase ends when that leaves it at least half full (Japanese: after a particle
// that a word in kanji or katakana follows, after punctuation, between Japanese and Latin).
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class LineBreaker {
public:
  struct Line {
    std::size_t begin = 0;  // first cell
    std::size_t end = 0;    // one past the last visible cell (trailing spaces and "\n" excluded)
    bool cutsWord = false;  // the line ends inside a word too wide for a whole line
  };

  static bool isNoLineStart(char32_t c);
  static bool isNoLineEnd(char32_t c);
  // Characters between which Japanese text may break (kana, ideographs, full-width forms).
  static bool isCjk(char32_t c);
  static bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

  // Whether a line may break between text[i - 1] and text[i] (0 < i < size).
  static bool canBreakBefore(const std::u32string& text, std::size_t i);

  // Greedy breaking: advances[i] is the width of cell i; maxWidth <= 0 means no wrapping, so
  // only "\n" breaks. A word wider than a whole line is cut between characters.
  static std::vector<Line> breakLines(const std::u32string& text, const std::vector<double>& advances,
                                      double maxWidth);
};

}  // namespace platform
