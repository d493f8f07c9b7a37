// What the message screens accept of server-given content, the notice list's title cut and the
// learning record's digit rows: plain functions, no engine.
#include <gtest/gtest.h>

#include <string>

#include "home/message/LearningRecordDialog.h"
#include "home/message/NoticeContent.h"
#include "home/message/NoticeInfoListDialog.h"

using namespace lexoria;

TEST(NoticeContentTest, PicturePathsAreRelativeContentPathsOnly) {
  // The path is a std::string so that one case can hold a NUL byte. Its explicit length of 14
  // keeps the part after the NUL, which a plain literal would lose.
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {"images/notice/notice_201604.png", true},
      {"notice/345.png", true},
      {"", false},
      {"/etc/passwd", false},
      {"images/../../secret.png", false},
      {"..", false},
      {"images\\notice.png", false},
      {"https://www.example.com/a.png", false},
      {"file:///tmp/a.png", false},
      {"//www.example.com/a.png", false},
      {"data:image/png;base64,AAAA", false},
      {std::string("images/a\0b.png", 14), false},
      {"images//a.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NoticeContent::isContentPath(c.path), c.ok) << c.path;
}

// The id becomes both a folder and a file name, so a slash, a backslash or a dot would change the
// path. Percent signs, spaces and letters outside ASCII are refused as well.
TEST(NoticeContentTest, PraisePictureNamesAreLettersDigitsUnderscoreAndHyphen) {
  struct Case {
    const char* id;
    bool ok;
  } cases[] = {{"praise_201604", true}, {"QV-APP-1", true},  {"", false},     {"..", false},
               {"a/b", false},          {"a.b", false},      {"a b", false},  {"%2e%2e", false},
               {"a\\b", false},         {"プレゼント", false}};
  for (const auto& c : cases) EXPECT_EQ(NoticeContent::isPictureId(c.id), c.ok) << c.id;
  // The id appears twice in the path, and the extension is appended as given.
  EXPECT_EQ(NoticeContent::praisePicturePath("praise_201604", ".xml"), "images/qv_pela/praise_201604/praise_201604.xml");
}

// Three treatments are told apart. Text tags stay and are rewritten in one form, with br closed
// and attributes in double quotes. Unknown tags such as a, div or img go but leave their inner
// text. Script, style and iframe go together with their content, and an unclosed script takes the
// rest of the text with it.
TEST(NoticeContentTest, NoticeMarkupKeepsOnlyTheTextSubset) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain text", "plain text"},
      {"a<br>b<BR/>c", "a<br/>b<br/>c"},
      {"<b>bold</b> <i>it</i> <u>under</u> <p>para</p>", "<b>bold</b> <i>it</i> <u>under</u> <p>para</p>"},
      {"<font color=\"#FF0000\" size='40' face=\"x\" onclick=\"evil()\">red</font>",
       "<font color=\"#FF0000\" size=\"40\">red</font>"},
      {"<font color=\"red\\\" onload=x\">t</font>", "<font>t</font>"},
      {"before<script>alert('x')</script>after", "beforeafter"},
      {"a<SCRIPT type=x>var s = '</b>';</SCRIPT >b", "ab"},
      {"a<style>p{color:red}</style>b", "ab"},
      {"a<script>never closed", "a"},
      {"<a href=\"https://evil.example/\">link text</a>", "link text"},
      {"<img src=\"https://evil.example/t.png\">pic", "pic"},
      {"<iframe src=\"x\">inside</iframe>out", "out"},
      {"x<!-- <script>alert(1)</script> -->y", "xy"},
      {"1 < 2 &amp; 3", "1 &lt; 2 &amp; 3"},
      {"<div><span>kept</span></div>", "kept"},
  };
  // A lone < is escaped while an existing &amp; stays as it is, so entities are not escaped twice.
  for (const auto& c : cases) EXPECT_EQ(NoticeContent::textSubset(c.in), c.out) << c.in;
}

TEST(NoticeContentTest, TitlesWiderThanTheRowAreCutBeforeTheEllipsis) {
  // One unit per character, 46.3 wide: 33 characters are 1527.9, 34 are 1574.2.
  auto measure = [](const std::string& s) {
    // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top bits and are
    // skipped, so a three-byte kana counts once.
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 46.3 * static_cast<double>(n);
  };
  const std::string fits(33, 'a');
  EXPECT_EQ(NoticeInfoListDialog::cutTitle(fits, measure), fits);
  // Only the whole title measures 1556 here, so a limit that excluded equality would cut it and
  // fail.
  auto exact = [](const std::string& s) { return s == "exact" ? 1556.0 : 0.0; };
  EXPECT_EQ(NoticeInfoListDialog::cutTitle("exact", exact), "exact") << "a title exactly 1556 wide is whole";

  const std::string wide(40, 'b');  // 1852: 40 - 4 - ceil(296 / 46.3) = 29 kept, then 29 + 3 fit
  // 32 characters measure 1481.6, within the 1556 of the row.
  EXPECT_EQ(NoticeInfoListDialog::cutTitle(wide, measure), std::string(29, 'b') + "...");
  // Wide letters at the start and narrow ones after: the first guess keeps too many, and single
  // characters go until the text fits.
  auto mixed = [](const std::string& s) {
    double w = 0;
    // The dots count 46.3 each, 138.9 together. Fifteen W with them make 1638.9, too wide even
    // without a single t; fourteen make 1538.9 and fit.
    for (char c : s) w += c == 'W' ? 100 : c == 't' ? 1 : 46.3;
    return w;
  };
  const std::string cut = NoticeInfoListDialog::cutTitle(std::string(15, 'W') + std::string(100, 't'), mixed);
  EXPECT_EQ(cut, std::string(14, 'W') + "...");
  EXPECT_LE(mixed(cut), 1556);
  // A short title far too wide keeps no character, never fewer.
  auto huge = [](const std::string& s) { return s == "..." ? 100.0 : 1e6; };
  // Three characters are fewer than the four that the first guess takes off, so the count must
  // stop at zero instead of going below it.
  EXPECT_EQ(NoticeInfoListDialog::cutTitle("あいう", huge), "...");
  EXPECT_EQ(NoticeInfoListDialog::cutTitle("日本語の長いお知らせ", huge), "...");
}

// Four is a minimum width, not a limit: 7 gains three zeros, while 12345 keeps its five digits and
// loses none.
TEST(NoticeContentTest, StampDigitsArePaddedToFourAndLongerCountsStayWhole) {
  EXPECT_EQ(LearningRecordDialog::stampDigits(7), "0007");
  EXPECT_EQ(LearningRecordDialog::stampDigits(0), "0000");
  EXPECT_EQ(LearningRecordDialog::stampDigits(1234), "1234");
  EXPECT_EQ(LearningRecordDialog::stampDigits(12345), "12345");
}
