/*
 * Checks that an XML font description becomes metrics, characters and kernings, and that a
 * malformed one throws a BitmapFontError whose text names the problem. The first test reads one
 * complete description field by field. The second runs a table of broken descriptions and looks
 * for a part of each message.
 */
#include <gtest/gtest.h>

#include "platform/display/text/BitmapFontData.h"

using platform::BitmapFontError;
using platform::parseBitmapFontXml;

namespace {
// The two characters differ in x, width and xadvance, so a lookup that returned the wrong one
// would be noticed.
const char* kGood = R"(<?xml version="1.0"?>
<font>
  <info face="Digits" size="-32"/>
  <common lineHeight="40" base="30" scaleW="128" scaleH="128" pages="1"/>
  <pages><page id="0" file="digits.png"/></pages>
  <chars count="2">
    <char id="48" x="0" y="0" width="20" height="30" xoffset="1" yoffset="2" xadvance="22" page="0"/>
    <char id="49" x="20" y="0" width="12" height="30" xoffset="0" yoffset="2" xadvance="14" page="0"/>
  </chars>
  <kernings count="1"><kerning first="48" second="49" amount="-2"/></kernings>
</font>)";
}  // namespace

TEST(BitmapFontData, ParsesCharsAndKernings) {
  auto d = parseBitmapFontXml(kGood);
  EXPECT_EQ(d.face, "Digits");
  // The description says size="-32"; the parser keeps the magnitude and drops the sign.
  EXPECT_EQ(d.size, 32);
  EXPECT_EQ(d.lineHeight, 40);
  EXPECT_EQ(d.base, 30);
  EXPECT_EQ(d.pageFile, "digits.png");
  ASSERT_EQ(d.chars.size(), 2u);
  // Lookup is by code point: U'1' is 49, the id of the second char element.
  const auto* one = d.find(U'1');
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->x, 20);
  EXPECT_EQ(one->xAdvance, 14);
  // A kerning is stored with the second character of its pair, under the first one as key. The
  // pair first=48, second=49, amount=-2 is therefore found in '1' at '0'.
  EXPECT_EQ(one->kernings.at(U'0'), -2);
  EXPECT_EQ(d.find(U'2'), nullptr);
}

TEST(BitmapFontData, MalformedDescriptionsGiveClearErrors) {
  struct Case {
    const char* xml;
    const char* message;  // part of the error text
  };
  const Case cases[] = {
      {"", "not well-formed"},
      {"<font><info face='a' size='10'/>", "not well-formed"},
      {"<fnt/>", "no <font> root"},
      {"<font><common lineHeight='1' base='1'/><chars/></font>", "<info> is missing"},
      {"<font><info size='10'/><chars/></font>", "<common> is missing"},
      {"<font><info size='10'/><common lineHeight='12'/></font>", "<chars> is missing"},
      {"<font><info size='10'/><common lineHeight='12'/><chars><char id='65' x='0' y='0' width='5' height='5'/></chars></font>",
       "\"xadvance\""},
      {"<font><info size='10'/><common lineHeight='12'/><chars><char id='A' x='0' y='0' width='5' height='5' xadvance='5'/></chars></font>",
       "not a number"},
      {"<font><info size='0'/><common lineHeight='12'/><chars/></font>", "size must not be 0"},
      {"<font><info size='10'/><common lineHeight='12'/><chars><char id='65' x='0' y='0' width='-5' height='5' xadvance='5'/></chars></font>",
       "negative size"},
      {"<font><info size='10'/><common lineHeight='12'/><chars/><kernings><kerning first='-1' second='65' amount='1'/></kernings></font>",
       "out of range"},
  };
  for (const Case& c : cases) {
    try {
      parseBitmapFontXml(c.xml);
      // ADD_FAILURE records the failure without throwing, so the loop goes on to the remaining
      // cases.
      ADD_FAILURE() << "accepted: " << c.xml;
    } catch (const BitmapFontError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Searching backwards from position 0 can match just at the start, so this tests that the
      // message begins with the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("bitmap font: ", 0), 0u) << e.what();
    }
  }
}
