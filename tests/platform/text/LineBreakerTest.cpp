#include <gtest/gtest.h>

#include "platform/display/text/LineBreaker.h"
#include "platform/display/text/Utf8.h"

using platform::LineBreaker;

namespace {

// Every character one unit wide, so the width is the number of characters per line.
std::vector<std::string> wrap(const std::string& utf8, double width) {
  std::u32string t = platform::utf8ToU32(utf8);
  std::vector<double> adv(t.size(), 1.0);
  std::vector<std::string> out;
  for (auto& l : LineBreaker::breakLines(t, adv, width))
    out.push_back(platform::u32ToUtf8(t.substr(l.begin, l.end - l.begin)));
  return out;
}

}  // namespace

TEST(LineBreaker, JapaneseLinesNeverStartWithClosingPunctuation) {
  // Widths chosen so that a naive break would put the mark first on the next line.
  struct Case {
    const char* text;
    double width;
  };
  const Case cases[] = {
      {"あいう、えお", 3}, {"あいう。えお", 3}, {"「あいう」です", 4}, {"（あいう）です", 4},
      {"きょうはいい天気ですね。あしたも", 5}, {"ちょっとまって、ください。", 3}, {"ちょっと", 2},
      {"カップ・ケーキ", 3}, {"ラーメン", 1},
  };
  const std::u32string forbidden = U"、。」）・ーょっ";
  for (const Case& c : cases) {
    auto lines = wrap(c.text, c.width);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      joined += lines[i];
      std::u32string l = platform::utf8ToU32(lines[i]);
      ASSERT_FALSE(l.empty()) << c.text;
      if (i > 0) {
        EXPECT_EQ(forbidden.find(l.front()), std::u32string::npos) << c.text << " line " << i << ": " << lines[i];
      }
      if (i + 1 < lines.size()) {
        EXPECT_FALSE(LineBreaker::isNoLineEnd(l.back())) << c.text;
      }
      if (c.width > 2) {
        EXPECT_LE(l.size(), static_cast<std::size_t>(c.width)) << c.text;
      }
    }
    EXPECT_EQ(joined, c.text);  // nothing lost or duplicated
  }
}

TEST(LineBreaker, KnownBreaks) {
  struct Case {
    const char* text;
    double width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"あいう、えお", 3, {"あい", "う、", "えお"}},
      {"「あい」う", 3, {"「あ", "い」う"}},
      {"I like apples very much", 12, {"I like", "apples very", "much"}},
      {"well-known fact", 6, {"well-", "known", "fact"}},
      {"one\ntwo\n", 0, {"one", "two", ""}},
      {"one\n\nthree", 100, {"one", "", "three"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"Hello世界です", 7, {"Hello", "世界です"}},
      // Japanese wraps where a phrase ends rather than inside a word.
      {"自己紹介を聞き取ろう", 7, {"自己紹介を", "聞き取ろう"}},
      {"ポスターを読もう", 6, {"ポスターを", "読もう"}},
      {"短い文を読もう", 6, {"短い文を", "読もう"}},
      {"メールを読もう", 5, {"メールを", "読もう"}},
      // No phrase end in the line's second half: the line is filled.
      {"ありがとうございました", 6, {"ありがとうご", "ざいました"}},
      {"", 10, {""}},
      {"spaces   at wrap", 8, {"spaces", "at wrap"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.text;
}

TEST(LineBreaker, EnglishNeverBreaksInsideAWordThatFits) {
  auto lines = wrap("the quick brown fox jumps over the lazy dog", 10);
  for (auto& l : lines) {
    EXPECT_LE(l.size(), 10u);
    EXPECT_NE(l.front(), ' ');
    EXPECT_NE(l.back(), ' ');
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"the quick", "brown fox", "jumps over", "the lazy", "dog"}));
}
