/*
 * Encodes bytes one at a time against a chosen kept set, and decodes %XX escapes back to bytes.
 * Neither direction looks at whole characters, so a multi-byte UTF-8 character becomes several
 * escapes.
 */
#include "platform/data/PercentEncoding.h"

namespace platform {

namespace {

bool alnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool kept(unsigned char c, PercentSet set) {
  if (alnum(c)) return true;
  std::string_view extra;
  switch (set) {
    case PercentSet::UriComponent: extra = "-_.!~*'()"; break;
    case PercentSet::Uri: extra = "-_.!~*'();/?:@&=+$,#"; break;
    case PercentSet::Escape: extra = "@-_.*+/"; break;
  }
  return c != 0 && extra.find(static_cast<char>(c)) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentEncode(std::string_view utf8, PercentSet set) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Reserves for the worst case, where each byte turns into three characters.
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    auto c = static_cast<unsigned char>(ch);
    if (kept(c, set)) {
      out += ch;
    } else {
      out += '%';
      // The byte 0xC3 gives C (12) and 3, so "é", bytes C3 A9, becomes %C3%A9.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must exist: "%4" has size 2 and fails at i = 0, while "%41" has size 3 and
      // yields 4 * 16 + 1 = 65, "A".
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform
