/*
 * Checks text formats in both directions: JSON, dates, digests, identifiers, percent encoding and
 * XML. Most checks compare exact output, so a change in key order, spacing or escaping shows up.
 * The JSON and XML parsers report bad input through ok() and an error text in their result, and
 * percentDecode through a result that tests false. Tagged JSON carries dates and undefined through
 * a round trip; plain JSON loses that difference.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/data/Date.h"
#include "platform/data/Json.h"
#include "platform/data/Md5.h"
#include "platform/data/PercentEncoding.h"
#include "platform/data/Uuid.h"
#include "platform/data/Xml.h"

using namespace platform;

TEST(Json, RoundTripKeepsKeyOrderNullAndAbsence) {
  const std::string text = R"({"z":1,"a":[true,null,"x"],"m":{"q":null,"b":-2.5},"e":{}})";
  JsonParseResult r = parseJson(text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.obj().keys(), (std::vector<std::string>{"z", "a", "m", "e"}));
  EXPECT_TRUE(r.value["m"]["q"].isNull());
  EXPECT_TRUE(r.value["m"].has("q"));
  EXPECT_FALSE(r.value["m"].has("absent"));
  // Writing the parsed value must give back the same bytes, which also covers member order and the
  // number -2.5.
  EXPECT_EQ(toJson(r.value), text);

  Value v = Value::object();
  v["keep"] = Value::null();
  v["drop"] = Value();
  // Undefined is dropped as a member but written as null in a list, where leaving it out would
  // shift the items after it.
  v["list"] = Value::array({Value(), 1});
  EXPECT_EQ(toJson(v), R"({"keep":null,"list":[null,1]})");

  // Package files may start with a byte order mark.
  EXPECT_EQ(parseJson("\xEF\xBB\xBF{\"a\": [1.5e3, -0]}").value, Value::object({{"a", Value::array({1500, 0})}}));
}

TEST(Json, TextsEscapeAndSurviveJapaneseAndControls) {
  Value v = Value::object();
  v["t"] = "日本語 \"q\" \\ \n\x01";
  // The literal is split because \xFF followed directly by b would be read as one longer hex
  // escape.
  v["bad"] = std::string("a\xFF" "b");
  std::string text = toJson(v);
  EXPECT_EQ(text, "{\"t\":\"日本語 \\\"q\\\" \\\\ \\n\\u0001\",\"bad\":\"a\xEF\xBF\xBD" "b\"}");
  JsonParseResult back = parseJson(text);
  // Only "t" is compared after this, since the replaced byte in "bad" cannot be recovered.
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value["t"].asString(), "日本語 \"q\" \\ \n\x01");
}

TEST(Json, ParseErrorsAreClear) {
  for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "{\"a\":1} x", "nul", "{'a':1}"}) {
    JsonParseResult r = parseJson(bad);
    EXPECT_FALSE(r.ok()) << bad;
    EXPECT_FALSE(r.error.empty()) << bad;
    EXPECT_TRUE(r.value.isUndefined()) << bad;
  }
  // A NUL byte ends nothing: the whole byte range is read.
  for (std::string_view nul : {std::string_view("{\"a\":1}\0garbage", 15), std::string_view("{\"a\":1}\0", 8),
                               std::string_view("[1,\0 2]", 7)}) {
    JsonParseResult r = parseJson(nul);
    EXPECT_FALSE(r.ok()) << nul.size();
    // The error points at the NUL itself: offset 7 for the first two texts, although a complete
    // object comes before it, and 3 for the last.
    EXPECT_EQ(r.errorOffset, nul.find('\0'));
  }
  // One level over the limit. The brackets balance, so depth is the only reason to refuse the
  // text.
  std::string deep(kJsonMaxDepth + 1, '[');
  EXPECT_FALSE(parseJson(deep + std::string(kJsonMaxDepth + 1, ']')).ok());
}

TEST(Json, TaggedFormRoundTripsDatesUndefinedAndLookalikes) {
  Value v = Value::object();
  v["when"] = makeDate(1700000000123.0);
  // In tagged form an undefined member is kept, so has("gone") must still hold after parsing.
  v["gone"] = Value();
  v["list"] = Value::array({Value(), makeDate(0)});
  // A plain object with the very shape that tagged JSON uses for a date. The writer has to mark it
  // so that the reader returns an object and not a date.
  v["lookalike"] = Value::object({{"$date", 5}});
  v["nested"] = Value::object({{"$object", Value::object({{"$undefined", true}})}});
  JsonOptions tagged{.indent = -1, .tagged = true};
  std::string text = toJson(v, tagged);
  // The compared text stops inside "list"; how the lookalikes are written is covered by the round
  // trip below.
  EXPECT_EQ(text.substr(0, 62), R"({"when":{"$date":1700000000123},"gone":{"$undefined":true},"li)");
  JsonParseResult r = parseJson(text, tagged);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(dateTime(r.value["when"]), 1700000000123.0);
  EXPECT_TRUE(r.value.has("gone"));
  EXPECT_TRUE(r.value["gone"].isUndefined());
  const Value& list = r.value["list"];
  EXPECT_TRUE(list[0].isUndefined());
  EXPECT_EQ(dateTime(list[1]), 0.0);
  EXPECT_EQ(r.value["lookalike"], v["lookalike"]);
  EXPECT_EQ(r.value["nested"], v["nested"]);
  // Writing once more must change nothing, so repeated saving cannot pile up extra wrapping.
  EXPECT_EQ(toJson(r.value, tagged), text);
  EXPECT_TRUE(parseJson(toJson(Value(), tagged), tagged).value.isUndefined());
  // A "$object" key among others is a plain member, and a body is kept as written at any depth.
  for (const Value& odd : {Value::object({{"$object", Value::object({{"$", true}})}, {"b", 1}}),
                           Value::object({{"$object", Value::object({{"$object", Value::object({{"$", true}})}})}}),
                           Value::array({Value::object({{"$object", makeDate(5)}})})}) {
    const std::string written = toJson(odd, tagged);
    EXPECT_EQ(toJson(parseJson(written, tagged).value, tagged), written);
  }
  // A stored time beyond any calendar date writes as null, like a time that is not a number.
  EXPECT_EQ(toJson(Value::array({makeDate(1e300), makeDate(-8.7e15)})), "[null,null]");
  // Years outside 0 to 9999 are written with a sign and six digits; 9999 itself still takes four.
  EXPECT_EQ(isoDateString(kMaxDateMs), "+275760-09-13T00:00:00.000Z");
  EXPECT_EQ(isoDateString(-62198755200000.0), "-000001-01-01T00:00:00.000Z");
  EXPECT_EQ(isoDateString(253402300799999.0), "9999-12-31T23:59:59.999Z");
  // Untagged: ISO text out, and the tag shape stays a plain object when read untagged.
  EXPECT_EQ(toJson(v), R"({"when":"2023-11-14T22:13:20.123Z","list":[null,"1970-01-01T00:00:00.000Z"],)"
                       R"("lookalike":{"$date":5},"nested":{"$object":{"$undefined":true}}})");
  // Without the option, a tag is ordinary data and no date is made from it.
  EXPECT_TRUE(parseJson(text).value["when"].isObject());
}

TEST(Md5, KnownDigests) {
  EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(Uuid, VersionFourTextForm) {
  // The third group starts with the version digit 4, and the fourth with 8, 9, a or b, which marks
  // the variant.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::string a = uuidV4(), b = uuidV4();
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_NE(a, b);
}

TEST(PercentEncoding, SetsAndJapanese) {
  // The three sets differ in the marks they leave alone: UriComponent encodes / ? = and &, Uri
  // keeps them, and Escape keeps / @ and + but encodes ! and ~. Characters beyond ASCII become
  // their UTF-8 bytes, three for each Japanese character here.
  struct Case {
    const char* in;
    PercentSet set;
    const char* out;
  } cases[] = {
      {"日本", PercentSet::UriComponent, "%E6%97%A5%E6%9C%AC"},
      {"a b|c/d?e=f&g", PercentSet::UriComponent, "a%20b%7Cc%2Fd%3Fe%3Df%26g"},
      {"-_.!~*'()", PercentSet::UriComponent, "-_.!~*'()"},
      {"a b|c/d?e=f&g#h", PercentSet::Uri, "a%20b%7Cc/d?e=f&g#h"},
      {"https://x.jp/a b?q=日", PercentSet::Escape, "https%3A//x.jp/a%20b%3Fq%3D%E6%97%A5"},
      {"@-_.*+/!~%", PercentSet::Escape, "@-_.*+/%21%7E%25"},
  };
  for (const Case& c : cases) EXPECT_EQ(percentEncode(c.in, c.set), c.out) << c.in;
  // Lower-case hex digits are accepted, and + stays a plus unless the second argument asks for a
  // space.
  EXPECT_EQ(percentDecode("%E6%97%a5+x"), "日+x");
  EXPECT_EQ(percentDecode("a+b", true), "a b");
  // A percent sign needs two hex digits after it; a bad one fails the whole text instead of being
  // copied through.
  for (const char* bad : {"%", "%4", "%zz", "a%G0"}) EXPECT_FALSE(percentDecode(bad)) << bad;
}

TEST(Xml, ParsesAndRefusesEntitiesAndMalformedText) {
  XmlDocument d = parseXml("<r><a>1 &amp; 2</a><b x=\"y\"/></r>");
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(childText(d.root(), "a"), "1 & 2");
  EXPECT_EQ(trimmedText(parseXml("<t>\n\t ok go \r\n</t>").root()), "ok go");
  // The third argument is returned when the child element is missing.
  EXPECT_EQ(childText(d.root(), "missing", "fb"), "fb");
  // The parsed "&" has to be escaped again on output, or the text would no longer be well formed.
  EXPECT_EQ(toXmlString(d.root()), "<r><a>1 &amp; 2</a><b x=\"y\"/></r>");

  // A DTD-declared entity is never expanded, external or not.
  XmlDocument e = parseXml(
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\"><!ENTITY y \"boom\">]><r>&x;&y;</r>");
  // Refusing the document is as good an outcome as accepting it. If it parses, neither the file's
  // content nor the inner entity's text may appear in the body.
  if (e.ok()) {
    std::string body = e.root().child_value();
    EXPECT_EQ(body.find("root:"), std::string::npos);
    EXPECT_EQ(body.find("boom"), std::string::npos);
  }
  for (const char* bad : {"", "<r>", "<r></s>", "text only"}) {
    XmlDocument b = parseXml(bad);
    EXPECT_FALSE(b.ok()) << bad;
    EXPECT_FALSE(b.error.empty()) << bad;
  }
  // The apostrophe is escaped too, so the result also fits inside a single-quoted attribute.
  EXPECT_EQ(escapeXml("<a & 'b'>"), "&lt;a &amp; &apos;b&apos;&gt;");
}
