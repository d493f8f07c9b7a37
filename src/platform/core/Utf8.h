#pragma once
// The program's one UTF-8 decoder and encoder. One rule for invalid bytes everywhere: a byte
// that does not begin a complete shortest-form sequence of a Unicode scalar value (no
// surrogates, nothing past U+10FFFF) is one invalid byte; it decodes as U+FFFD and decoding
// goes on at the next byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct Utf8Char {
  char32_t value;      // U+FFFD for an invalid byte
  std::size_t length;  // bytes taken: 1 for an invalid byte
  bool valid;
};

// The character at s[at] (at < s.size()).
Utf8Char decodeUtf8(std::string_view s, std::size_t at);
// Appends the UTF-8 bytes of a scalar value (anything else as U+FFFD).
void appendUtf8(std::string& out, char32_t c);

}  // namespace platform
