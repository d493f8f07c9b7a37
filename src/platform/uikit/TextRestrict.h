#pragma once
// Which characters a text input accepts: a list of characters and ranges ("0-9A-Za-z"); a "^"
// switches to characters that are refused ("^0-9"), and a backslash takes the next character
// literally ("\\-", "\\^"). An empty pattern accepts everything.
#include <string>
#include <vector>

namespace platform {

class TextRestrict {
public:
  TextRestrict() = default;
  explicit TextRestrict(const std::string& pattern);

  bool allows(char32_t c) const;
  // The text with refused characters removed.
  std::u32string filter(const std::u32string& text) const;
  const std::string& pattern() const { return pattern_; }

private:
  struct Range {
    char32_t from, to;
    bool allow;
  };
  std::string pattern_;
  std::vector<Range> ranges_;
  bool startsWithAllow_ = false;  // the first entry allows: other characters are refused
};

}  // namespace platform
