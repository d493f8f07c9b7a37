/*
 * Converts layout text between UTF-8 and code points, and reduces its breaks and tabs to plain
 * "\n" and spaces.
 */
#include "platform/display/text/Utf8.h"

namespace platform {

std::u32string utf8ToU32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char c = decodeUtf8(s, i);
    out.push_back(c.value);
    i += c.length;
  }
  return out;
}

void normaliseBreaks(std::u32string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c == U'\r') {
      // Only the "\r" of a pair is dropped; the next pass copies its "\n", so "a\r\nb" becomes
      // three cells.
      if (i + 1 < s.size() && s[i + 1] == U'\n') continue;
      c = U'\n';
    } else if (c == U'\t') {
      c = U' ';
    }
    out.push_back(c);
  }
  s.swap(out);
}

std::string u32ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

}  // namespace platform
