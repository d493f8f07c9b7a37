#pragma once
// The sentence with blanks of a word-sort question: each "_" is one blank, a "\n" starts the
// second line (text after a second "\n" is not shown), and pieces of only white space add no
// text.
#include <string>
#include <vector>

namespace lexoria {

struct WordSortPlaceholder {
  struct Item {
    bool blank = false;
    std::string text;
  };
  using Line = std::vector<Item>;

  static std::vector<Line> parse(const std::string& text);
  static std::size_t blankCount(const std::string& text);
};

}  // namespace lexoria
