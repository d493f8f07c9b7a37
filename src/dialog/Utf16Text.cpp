/*
 * Measures and cuts UTF-8 text by decoding it to code points, counting two units above 0xFFFF and
 * one otherwise.
 */
#include "dialog/Utf16Text.h"

#include "platform/display/text/Utf8.h"

namespace lexoria {

std::size_t Utf16Text::length(std::string_view utf8) {
  std::size_t n = 0;
  for (char32_t c : platform::utf8ToU32(utf8)) n += c > 0xFFFF ? 2 : 1;
  return n;
}

std::string Utf16Text::prefix(std::string_view utf8, std::size_t units) {
  std::string out;
  std::size_t n = 0;
  for (char32_t c : platform::utf8ToU32(utf8)) {
    std::size_t w = c > 0xFFFF ? 2 : 1;
    // With a limit of 2, "a" followed by an emoji yields just "a", since 1 + 2 exceeds 2.
    if (n + w > units) break;
    n += w;
    platform::appendUtf8(out, c);
  }
  return out;
}

}  // namespace lexoria
