/*
 * Cuts a question text into at most two lines of blanks and text pieces. blankCount runs the same
 * parse, so it agrees with the items parse returns and skips underscores in a third row.
 */
#include "scenes/writing/wordsort/WordSortPlaceholder.h"

namespace lexoria {

namespace {
bool onlyWhiteSpace(const std::string& s) { return s.find_first_not_of(" \t\r\n\u3000") == std::string::npos; }

std::vector<std::string> split(const std::string& s, char at) {
  std::vector<std::string> out;
  std::size_t from = 0;
  // Empty text still gives one empty piece, so parse("") returns one line without items.
  while (true) {
    const std::size_t cut = s.find(at, from);
    out.push_back(s.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
    if (cut == std::string::npos) return out;
    from = cut + 1;
  }
}
}  // namespace

std::vector<WordSortPlaceholder::Line> WordSortPlaceholder::parse(const std::string& text) {
  std::vector<Line> lines;
  const auto rows = split(text, '\n');
  for (std::size_t r = 0; r < rows.size() && r < 2; ++r) {
    Line line;
    const auto pieces = split(rows[r], '_');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // Each "_" lies between two pieces, so a blank precedes every piece but the first: "a_b"
      // gives text, blank, text, and "__" gives two blanks.
      if (i > 0) line.push_back({true, ""});
      if (!pieces[i].empty() && !onlyWhiteSpace(pieces[i])) line.push_back({false, pieces[i]});
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::size_t WordSortPlaceholder::blankCount(const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : parse(text))
    for (const auto& item : line)
      if (item.blank) ++n;
  return n;
}

}  // namespace lexoria
