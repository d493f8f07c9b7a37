/*
 * Checks which XML files InitVariables accepts and how it turns their text into a number and a
 * flag. The first test feeds whole documents through init, the second calls the two static
 * conversions directly with edge-case strings.
 */
#include <gtest/gtest.h>

#include "config/init/InitVariables.h"
#include "platform/data/Xml.h"

using lexoria::InitVariables;

TEST(InitVariables, AcceptsOnlyFilesWithBothElements) {
  // Only direct children of the root count, and the root's own name does not matter. The large
  // number is 2^32 + 3 and wraps to 3; fractions are cut towards zero, so 11.9 gives 11 and -3.7
  // gives -3.
  struct Case {
    const char* xml;
    bool accepted;
    int accessMode;
    bool isPreOpen;
  } cases[] = {
      {"<init><accessMode>3</accessMode><isPreOpen>0</isPreOpen></init>", true, 3, false},
      {"<any>\n  <isPreOpen>1</isPreOpen>\n  <other>x</other>\n  <accessMode> 12 </accessMode>\n</any>", true, 12, true},
      {"<init><accessMode>abc</accessMode><isPreOpen>1</isPreOpen></init>", true, 0, true},
      {"<init><accessMode>11.9</accessMode><isPreOpen>true</isPreOpen></init>", true, 11, false},
      {"<init><accessMode>-3.7</accessMode><isPreOpen>0x0</isPreOpen></init>", true, -3, false},
      {"<init><accessMode>4294967299</accessMode><isPreOpen> 2abc</isPreOpen></init>", true, 3, true},
      // Refused whole: a missing or empty element changes nothing, not even the other value.
      {"<init><isPreOpen>1</isPreOpen></init>", false, 7, false},
      {"<init><accessMode>3</accessMode></init>", false, 7, false},
      {"<init><accessMode></accessMode><isPreOpen>1</isPreOpen></init>", false, 7, false},
      {"<init><accessMode>3</accessMode><isPreOpen>  </isPreOpen></init>", false, 7, false},
      {"<init><sub><accessMode>3</accessMode><isPreOpen>1</isPreOpen></sub></init>", false, 7, false},
  };
  for (const Case& c : cases) {
    InitVariables v;
    // No accepted row yields 7, so finding it afterwards shows that a refused file wrote nothing.
    v.accessMode = 7;
    platform::XmlDocument doc = platform::parseXml(c.xml);
    ASSERT_TRUE(doc) << c.xml;
    EXPECT_EQ(v.init(doc.root()), c.accepted) << c.xml;
    EXPECT_EQ(v.isInitDone(), c.accepted) << c.xml;
    EXPECT_EQ(v.accessMode, c.accessMode) << c.xml;
    EXPECT_EQ(v.isPreOpen, c.isPreOpen) << c.xml;
  }
  InitVariables none;
  EXPECT_FALSE(none.init(pugi::xml_node()));
}

TEST(InitVariables, TextConversions) {
  // Text that is no finite number gives 0, while hexadecimal and exponent forms are read: 0x1A is
  // 26.
  const std::pair<const char*, int> numbers[] = {{" 12 ", 12}, {"abc", 0}, {"0x1A", 26}, {"", 0},
                                                 {"1e2", 100}, {"Infinity", 0}, {"-0.5", 0}};
  for (const auto& [text, n] : numbers) EXPECT_EQ(InitVariables::toInt32(text), n) << text;
  // A leading integer decides, after blanks and a sign: 5x is true, the word true is false, and
  // 0x10 is true because it is read as 16 and not as 0.
  const std::pair<const char*, bool> flags[] = {{"1", true},  {"0", false},   {"false", false}, {"true", false},
                                                {"-1", true}, {"00", false},  {" 5x", true},    {"+0", false},
                                                {"", false},  {"0x10", true}, {"x1", false}};
  for (const auto& [text, b] : flags) EXPECT_EQ(InitVariables::startsWithNonZeroInteger(text), b) << text;
}
