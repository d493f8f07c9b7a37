/*
 * Runs text through one TextRestrict per pattern and compares what is kept, converting from UTF-8
 * and back because the filter works on code points.
 */
#include <gtest/gtest.h>

#include "platform/display/text/Utf8.h"
#include "platform/uikit/TextRestrict.h"

using platform::TextRestrict;

TEST(TextRestrict, PatternsAcceptAndRefuse) {
  struct Case {
    const char* pattern;
    const char* input;
    const char* kept;
  };
  // A caret switches from accepting to refusing: "A-Z^Q" turns "AQZq" into "AZ". A pattern that
  // starts with one accepts everything else. A backslash makes - or ^ literal.
  const Case cases[] = {
      {"", "any テキスト 1!", "any テキスト 1!"},
      {"0-9", "a1b2-3", "123"},
      {"0-9A-Za-z", "Ab-9_z", "Ab9z"},
      {"^0-9", "a1b2", "ab"},
      {"A-Z^Q", "AQZq", "AZ"},
      {"\\-0-9", "-1a-", "-1-"},
      {"\\^", "^a^", "^^"},
      {"あ-ん", "あいうアイ", "あいう"},
      {"9-0", "5x", "5"},  // a reversed range still counts
  };
  for (const Case& c : cases) {
    TextRestrict r(c.pattern);
    EXPECT_EQ(platform::u32ToUtf8(r.filter(platform::utf8ToU32(c.input))), c.kept) << c.pattern;
  }
}
