/*
 * Checks how markup becomes a list of spans, each a run of text with a single format. Parsing
 * starts from the base format; an opening tag changes it and the closing tag brings the outer one
 * back. Breaks and entities turn into characters of the text. Some tests compare the spans
 * themselves, others the joined plain text.
 */
#include <gtest/gtest.h>

#include "platform/display/text/HtmlText.h"

using platform::parseHtmlText;
using platform::TextFormat;

TEST(HtmlText, FormatsOfSpans) {
  TextFormat base{"StandardJapaneseFont", 40, 0x3F3430, false};
  auto spans = parseHtmlText(
      "ab<font color=\"#FF0000\" size=\"20\">red <b>bold</b></font><br/>x&lt;y &amp; z"
      "<FONT COLOR='#00ff00' SIZE='+4'>g</FONT>",
      base);
  // The break and the text after it share the base format, so they form one span and the total is
  // five.
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[0].text, "ab");
  EXPECT_EQ(spans[0].format, base);
  EXPECT_EQ(spans[1].text, "red ");
  EXPECT_EQ(spans[1].format.color, 0xFF0000u);
  EXPECT_EQ(spans[1].format.size, 20);
  EXPECT_FALSE(spans[1].format.bold);
  EXPECT_EQ(spans[2].text, "bold");
  EXPECT_TRUE(spans[2].format.bold);
  EXPECT_EQ(spans[2].format.color, 0xFF0000u);
  EXPECT_EQ(spans[3].text, "\nx<y & z");
  EXPECT_EQ(spans[3].format, base);
  EXPECT_EQ(spans[4].text, "g");
  EXPECT_EQ(spans[4].format.color, 0x00FF00u);
  // A signed size is relative to the size in force: the earlier font tag with 20 is closed, so
  // "+4" adds to the base 40.
  EXPECT_EQ(spans[4].format.size, 44);
}

TEST(HtmlText, PlainTextOfMarkup) {
  TextFormat base{"F", 10, 0, false};
  struct Case {
    const char* html;
    const char* text;
  };
  // What cannot be read as markup stays as text: an unknown entity, a lone "<", an unfinished tag.
  // A stray closing tag disappears, and paragraphs are parted by a newline with none after the
  // last.
  const Case cases[] = {
      {"a<br>b<BR />c", "a\nb\nc"},
      {"<p>one</p><p>two</p>", "one\ntwo"},
      {"<i>it</i> <u>un</u> <a href='x'>link</a>", "it un link"},
      {"&#x41;&#66;&nbsp;&bogus; 5 < 6", "AB\xC2\xA0&bogus; 5 < 6"},
      {"</b>stray close<b>open never closed", "stray closeopen never closed"},
      {"unterminated <font color=", "unterminated <font color="},
      {"line\r\nbreak", "line\nbreak"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::plainText(parseHtmlText(c.html, base)), c.text) << c.html;
}

TEST(HtmlText, ItalicAndUnderlineNestAndEndWithTheirTags) {
  TextFormat base{"F", 10, 0, false};
  auto spans = parseHtmlText("a<i>b<u>c</u>d</i><u>e</u>", base);
  // Must stop the test on a mismatch, because the loop indexes the five expected entries by span
  // number.
  ASSERT_EQ(spans.size(), 5u);
  const std::pair<bool, bool> expected[] = {{false, false}, {true, false}, {true, true}, {true, false}, {false, true}};
  for (std::size_t k = 0; k < spans.size(); ++k) {
    EXPECT_EQ(spans[k].format.italic, expected[k].first) << spans[k].text;
    EXPECT_EQ(spans[k].format.underline, expected[k].second) << spans[k].text;
    EXPECT_FALSE(spans[k].format.bold);
  }
}

TEST(HtmlText, BadAttributeValuesKeepTheFormat) {
  TextFormat base{"F", 10, 0x123456, false};
  // Neither value can be used, so both attributes are ignored and the text keeps the base colour
  // and size.
  auto spans = parseHtmlText("<font color=\"blue\" size=\"zero\">t</font>", base);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].format, base);
}
