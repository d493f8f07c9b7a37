// The one UTF-8 rule, and the writers that follow it: the UTF-16 writer of text files and the
// JSON writer see the same characters in the same bytes as the decoder.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Utf8.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"

using namespace platform;

namespace {
std::u32string decodeAll(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char c = decodeUtf8(s, i);
    out.push_back(c.value);
    i += c.length;
  }
  return out;
}
}  // namespace

TEST(Utf8RuleTest, EachInvalidByteIsOneReplacementAndDecodingGoesOn) {
  constexpr char32_t R = 0xFFFD;
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"ascii", "Ab", U"Ab"},
      {"two, three, four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x90\xB6", U"\u00E9\u3042\U0001F436"},
      {"overlong two", "\xC0\x80x", {R, R, U'x'}},
      {"overlong three", "\xE0\x80\xAF", {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"no lead byte", "\x80\xBFz", {R, R, U'z'}},
      {"cut short", "\xE3\x81", {R, R}},
      {"cut by ascii", "\xE3\x81" "a", {R, R, U'a'}},
      {"F5 and up", "\xF5\xFF", {R, R}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeAll(c.bytes), c.chars);
    // What the writers make of the bytes is what the decoder read.
    std::string utf8;
    for (char32_t ch : c.chars) appendUtf8(utf8, ch);
    EXPECT_EQ(encodeText(c.bytes, TextEncoding::Utf16LE, false), encodeText(utf8, TextEncoding::Utf16LE, false));
    EXPECT_EQ(toJson(Value(c.bytes)), toJson(Value(utf8)));
  }
  std::string lone;
  appendUtf8(lone, 0xD800);
  EXPECT_EQ(lone, "\xEF\xBF\xBD") << "a surrogate is never written";
}
