/*
 * Parses a pattern into an ordered list of ranges, each allowing or refusing, and filters text
 * against it.
 */
#include "platform/uikit/TextRestrict.h"

#include "platform/display/text/Utf8.h"

namespace platform {

TextRestrict::TextRestrict(const std::string& pattern) : pattern_(pattern) {
  std::u32string p = utf8ToU32(pattern);
  bool allow = true;
  for (std::size_t i = 0; i < p.size(); ++i) {
    char32_t c = p[i];
    if (c == U'^') {
      allow = !allow;
      continue;
    }
    if (c == U'\\' && i + 1 < p.size()) c = p[++i];
    char32_t to = c;
    // Needs a character after the hyphen: in "a-" the hyphen is an entry of its own.
    if (i + 2 < p.size() && p[i + 1] == U'-') {
      to = p[i + 2];
      i += 2;
      if (to == U'\\' && i + 1 < p.size()) to = p[++i];
      if (to < c) std::swap(c, to);
    }
    if (ranges_.empty()) startsWithAllow_ = allow;
    ranges_.push_back({c, to, allow});
  }
}

bool TextRestrict::allows(char32_t c) const {
  if (ranges_.empty()) return true;
  // The last entry that names the character decides; unnamed characters are allowed only when
  // the pattern began with a refusal.
  bool result = !startsWithAllow_;
  // No early exit, as later entries override earlier ones: "0-9^5" accepts 4 but refuses 5, and
  // refuses "a", which no entry names.
  for (const Range& r : ranges_)
    if (c >= r.from && c <= r.to) result = r.allow;
  return result;
}

std::u32string TextRestrict::filter(const std::u32string& text) const {
  std::u32string out;
  for (char32_t c : text)
    if (allows(c)) out.push_back(c);
  return out;
}

}  // namespace platform
