// Request documents, lenient reply reading, result codes, masking and the fake server's
// knowledge of the service documents: everything that needs no network.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXResult.h"
#include "memberapi/MemberApiSettings.h"
#include "memberapi/Variables.h"
#include "memberapi/events/LoginResultEvent.h"
#include "memberapi/events/SessionKeyResultEvent.h"
#include "memberapi/events/UpdateSessionResultEvent.h"
#include "memberapi/util/LogMask.h"
#include "memberapi/util/ReplyReader.h"
#include "memberapi/util/RequestDocument.h"
#include "memberapi/util/ServicePaths.h"
#include "memberapi/util/ValueUtil.h"
#include "platform/core/Trace.h"
#include "support/memberserver/ServiceSchemas.h"

using namespace lexoria;

namespace {

double localMs(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return static_cast<double>(std::mktime(&tm)) * 1000.0;
}

}  // namespace

TEST(LXResultTest, DetailTextsAndGaps) {
  EXPECT_EQ(LXResult::getResultDetail(100).value_or(""), "ユーザID/パスワード不一致");
  EXPECT_EQ(LXResult::getResultDetail(400).value_or(""), "メンテナンス中");
  EXPECT_EQ(LXResult::getResultDetail(501).value_or(""), "タイムアウト(LXサーバ)");
  EXPECT_EQ(LXResult::getResultDetail(1000).value_or(""), "システムエラー");
  for (std::uint32_t none : {0u, 502u, 600u, 112u}) EXPECT_FALSE(LXResult::getResultDetail(none)) << none;
}

TEST(ValueUtilTest, ServerDatesReadAsLocalTime) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"2016-04-01 09:30:00", localMs(2016, 4, 1, 9, 30, 0)},
      {"2016-1-1 00:00:00", localMs(2016, 1, 1)},
      {"2016/12/31 23:59:59", localMs(2016, 12, 31, 23, 59, 59)},
      {"2016-02-29", localMs(2016, 2, 29)},
      {"2015-02-29 00:00:00", std::nullopt},
      {"2016-13-01 00:00:00", std::nullopt},
      {"2016-04-01 24:00:00", std::nullopt},
      {"2016-04-01T09:30:00", std::nullopt},
      {"not a date", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueUtil::convertStringToDate(std::string_view(c.text)), c.expected) << c.text;
  EXPECT_FALSE(ValueUtil::convertStringToDate(std::nullopt));
}

TEST(ValueUtilTest, FormatsDatesAndDigests) {
  EXPECT_EQ(ValueUtil::convertDateToString(localMs(2016, 4, 1, 9, 5, 7), "yyyy/MM/dd HH:mm:ss").value_or(""),
            "2016/04/01 09:05:07");
  EXPECT_EQ(ValueUtil::convertDateToString(localMs(2016, 4, 1, 9, 5, 7), "yyyy-M-d").value_or(""), "2016-4-1");
  EXPECT_FALSE(ValueUtil::convertDateToString(std::nullopt, "yyyy"));
  EXPECT_FALSE(ValueUtil::convertDateToString(std::nan(""), "yyyy"));
  EXPECT_EQ(ValueUtil::getHashValue(std::string_view("abc")).value_or(""), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_FALSE(ValueUtil::getHashValue(std::nullopt));
}

TEST(ReplyReaderTest, NumbersFollowTheLenientRule) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"12", 12},     {" 12 ", 12},   {"12.9", 12},     {"", 0},         {"abc", 0},
      {"12abc", 0},   {"0x1A", 0},    {"inf", 0},       {"-1", 4294967295u}, {"4294967296", 0},
      {"1e3", 1000},  {"+7", 7},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(reply::toUInt32(text), expected) << '"' << text << '"';
}

TEST(ReplyReaderTest, WellFormedReplies) {
  const std::pair<const char*, bool> cases[] = {
      {"<response><header><resultCode>0</resultCode></header></response>", true},
      {"<response><header><resultCode/></header></response>", true},
      {"<response><header/></response>", false},
      {"<response><body/></response>", false},
      {"<html><header><resultCode>0</resultCode></header></html>", false},
  };
  for (const auto& [text, ok] : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text));
    EXPECT_EQ(reply::isWellFormed(doc), ok) << text;
  }
}

TEST(ResultEventTest, LoginReplyFieldsAndDefaults) {
  LoginResultEvent full;
  full.Parse(std::string_view(
      "<response><header><resultCode> 504 </resultCode></header><body><uniqueId> U1 </uniqueId>"
      "<cookie>c</cookie><date>2016-1-1 00:00:00</date><isTrial>1</isTrial></body></response>"));
  EXPECT_EQ(full.resultCode, 504u);
  EXPECT_EQ(full.uniqueId(), "U1");
  EXPECT_EQ(full.cookie(), "c");
  EXPECT_EQ(full.serverDate(), localMs(2016, 1, 1));
  EXPECT_EQ(full.isTrial(), 1u);
  EXPECT_EQ(full.type(), "login");

  LoginResultEvent bare;
  bare.Parse(std::string_view("<response><header><resultCode></resultCode></header><body><date>garbled</date></body></response>"));
  EXPECT_EQ(bare.resultCode, 0u);
  EXPECT_EQ(bare.uniqueId(), "");
  EXPECT_FALSE(bare.serverDate());
  EXPECT_EQ(bare.isTrial(), 0u);

  // Elements are read as direct children of body only.
  UpdateSessionResultEvent nested;
  nested.Parse(std::string_view("<response><header><resultCode>0</resultCode></header><body><x><isTrial>1</isTrial></x></body></response>"));
  EXPECT_EQ(nested.isTrial(), 0u);

  SessionKeyResultEvent keys;
  keys.Parse(std::string_view("<response><header><resultCode>0</resultCode></header><body><httpsSessionKey>K2</httpsSessionKey></body></response>"));
  EXPECT_EQ(keys.httpSessionKey(), "");
  EXPECT_EQ(keys.httpsSessionKey(), "K2");
  EXPECT_EQ(keys.toString(), "[SessionKeyResultEvent type=\"sessionkey\" bubbles=false cancelable=false eventPhase=2]");
}

TEST(RequestDocumentTest, HeadSetsTrimEscapeAndIndent) {
  Variables vars;
  vars.setApiVer(3);
  vars.setDeviceIdHash("0123456789abcdef0123456789abcdef");
  vars.setOsType(2);
  RequestDocument standard(vars, HeadSet::Standard);
  standard.add("note", "  a & <b> \"c\"  ").add("count", std::uint32_t{7}).add("score", std::int32_t{-1});
  standard.child("contents").add("initial", "");
  EXPECT_EQ(standard.toString(),
            "<request>\n"
            "  <apiVer>3</apiVer>\n"
            "  <deviceId>0123456789abcdef0123456789abcdef</deviceId>\n"
            "  <uniqueId />\n"
            "  <os>2</os>\n"
            "  <note>a &amp; &lt;b&gt; \"c\"</note>\n"
            "  <count>7</count>\n"
            "  <score>-1</score>\n"
            "  <contents>\n"
            "    <initial />\n"
            "  </contents>\n"
            "</request>\n");
  vars.setUniqueId("U9");
  EXPECT_EQ(RequestDocument(vars, HeadSet::WithoutVersion).toString(),
            "<request>\n  <deviceId>0123456789abcdef0123456789abcdef</deviceId>\n  <uniqueId>U9</uniqueId>\n"
            "  <os>2</os>\n</request>\n");
}

TEST(LogMaskTest, SecretsAreMaskedEverywhere) {
  const std::pair<const char*, const char*> cases[] = {
      {"<password>pw</password>", "<password>********</password>"},
      {"<a><cookie>c1</cookie><cookieJar>kept</cookieJar></a>", "<a><cookie>********</cookie><cookieJar>kept</cookieJar></a>"},
      {"<sessionKey/><httpSessionKey>h</httpSessionKey><httpsSessionKey>s</httpsSessionKey>",
       "<sessionKey/><httpSessionKey>********</httpSessionKey><httpsSessionKey>********</httpsSessionKey>"},
      {"<onetimekey><![CDATA[k<1>]]></onetimekey>", "<onetimekey>********</onetimekey>"},
      {"<deviceToken>t</deviceToken><userId>member</userId>", "<deviceToken>********</deviceToken><userId>member</userId>"},
      {"<password></password>", "<password></password>"},
      {"<cookie>cut off", "<cookie>********"},
      {"<cookie", "<cookie"},
      {"<cookie max=\"1\">v</cookie>", "<cookie max=\"1\">********</cookie>"},
      {"plain text", "plain text"},
      // Whatever a reader could take as the value is masked, however the markup nests or hides.
      {"<cookie><cookie></cookie>SECRET-A</cookie><b/>", "<cookie>********</cookie><b/>"},
      {"<cookie><![CDATA[</cookie>]]>SECRET-B</cookie>", "<cookie>********</cookie>"},
      {"<cookie><!-- </cookie> -->SECRET-C</cookie>", "<cookie>********</cookie>"},
      {"<cookie a='/>'>SECRET-D</cookie>", "<cookie a='/>'>********</cookie>"},
      {"<cookie a=\"x>SECRET-E</cookie>", "<cookie********"},
      {"<cookie>A</b>SECRET-F</cookie>", "<cookie>********</cookie>"},
      {"<x a=\"<cookie>\">kept</x><password>p</password>", "<x a=\"<cookie>\">kept</x><password>********</password>"},
      {"<!-- <cookie> -->kept", "<!-- <cookie> -->kept"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(maskSecrets(in), out) << in;
}

TEST(LXQVApiUtilsTest, CourseOfLevelAndMockExamFlag) {
  platform::Value levels = platform::Value::array();
  platform::Value a = platform::Value::object(), b = platform::Value::object();
  a.set("id", 11.0);
  a.set("courseId", 3.0);
  b.set("id", 12.0);
  b.set("courseId", 5.0);
  levels.push(a);
  levels.push(b);
  platform::ScopedTraceCapture trace;
  EXPECT_EQ(LXQVApiUtils::getCourseFromLevel(levels, 12), 5u);
  EXPECT_TRUE(trace.contains("目標レベルID: 12"));
  EXPECT_TRUE(trace.contains("コースID: 5"));
  EXPECT_EQ(LXQVApiUtils::getCourseFromLevel(levels, 13), 0u);
  EXPECT_EQ(LXQVApiUtils::getCourseFromLevel(platform::Value(), 12), 0u);
  platform::Value damaged = platform::Value::object();
  damaged.set("id", 14.0);
  damaged.set("courseId", -3.0);
  levels.push(damaged);
  EXPECT_EQ(LXQVApiUtils::getCourseFromLevel(levels, 14), 0u);

  ASSERT_EQ(LXQVApiUtils::COURSE_NAMES.size(), 5u);  // no names for ids 5 and 6
  EXPECT_EQ(LXQVApiUtils::COURSE_NAMES[3], "Intermediate");

  EXPECT_FALSE(LXQVApiUtils::isKembri());
  LXQVApiUtils::setKembri(true);
  EXPECT_TRUE(LXQVApiUtils::isKembri());
  LXQVApiUtils::setKembri(false);
  auto always = std::make_shared<MemberApiSettings>();
  always->isAlwaysKembriUser = true;
  installMemberApiSettings(always);
  EXPECT_TRUE(LXQVApiUtils::isKembri());
  installMemberApiSettings(nullptr);
  EXPECT_FALSE(LXQVApiUtils::isKembri());
}

TEST(ServiceSchemaTest, KnowsEveryServicePath) {
  ASSERT_EQ(memberserver::serviceSchemas().size(), kServicePaths.size());
  for (std::string_view path : kServicePaths) EXPECT_NE(memberserver::findSchema(path), nullptr) << path;
}

TEST(ServiceSchemaTest, ChecksElementsOrderAndForms) {
  const std::string head = "<apiVer>3</apiVer><deviceId>0123456789abcdef0123456789abcdef</deviceId><uniqueId>U</uniqueId><os>3</os>";
  const std::string nov = "<deviceId>0123456789abcdef0123456789abcdef</deviceId><uniqueId>U</uniqueId><os>3</os>";
  struct Case {
    const char* path;
    std::string body;
    bool ok;
  };
  const Case cases[] = {
      {"session/update", "<request>" + head + "</request>", true},
      {"session/update", "<request>" + nov + "</request>", false},                     // apiVer missing
      {"account/logout", "<request>" + nov + "</request>", true},
      {"account/logout", "<request>" + head + "</request>", false},                    // apiVer not expected
      {"one_time_key/get", "<request>" + head + "<extra/></request>", false},
      {"account/login", "<request><apiVer>3</apiVer><deviceId>0123456789abcdef0123456789abcdef</deviceId>"
                        "<password>p</password><userId>u</userId><os>3</os></request>", false},  // order
      {"account/login", "<request><apiVer>03</apiVer><deviceId>0123456789abcdef0123456789abcdef</deviceId>"
                        "<userId>u</userId><password>p</password><os>3</os></request>", false},  // leading zero
      {"account/login", "<request><apiVer>3</apiVer><deviceId>not-a-digest</deviceId>"
                        "<userId>u</userId><password>p</password><os>3</os></request>", false},
      {"push/post", "<request>" + head + "<pushSendFlag>1</pushSendFlag></request>", true},
      {"push/post", "<request>" + head + "<deviceToken>t</deviceToken><pushSendFlag>1</pushSendFlag></request>", true},
      {"member_configuration_send/post", "<request>" + head + "<objectLevelId>1</objectLevelId><modeId>2</modeId></request>", true},
      {"member_configuration_send/post", "<request>" + head + "<objectLevelId>1</objectLevelId><modeId>2</modeId>"
                                         "<listeningFlg>1</listeningFlg></request>", false},  // flags all or none
      {"lesson/post", "<request>" + head + "<courseId>1</courseId><year>2016</year><monthId>4</monthId><lessonKindId>6</lessonKindId>"
                      "<contents><initial>L</initial><lesson><lessonId>x</lessonId><clearState>1</clearState><time>3</time>"
                      "<questionNum>1</questionNum><itemNum>1</itemNum><answerNum>1</answerNum>"
                      "<item><id>q</id><cleared>1</cleared><choiceAnswer>0</choiceAnswer><time>2</time>"
                      "<confidence>0.85</confidence><speechNum>0</speechNum></item></lesson></contents></request>", true},
      {"lesson/post", "<request>" + head + "<courseId>1</courseId><year>2016</year><monthId>4</monthId><lessonKindId>6</lessonKindId>"
                      "<contents><initial>L</initial><lesson><lessonId>x</lessonId><clearState>1</clearState><time>3</time>"
                      "<questionNum>1</questionNum><itemNum>1</itemNum><answerNum>1</answerNum>"
                      "<item><id>q</id><cleared>1</cleared><choiceAnswer>0</choiceAnswer><time>2</time>"
                      "<confidence>0.85</confidence><speechNum>0</speechNum><partType>1</partType></item></lesson></contents></request>",
       false},  // partType belongs to the short-term post only
      {"study_history/get", "<request>" + head + "<courseId>1</courseId><yearId>2016</yearId><monthId/><lessonKindId>6</lessonKindId></request>", true},
      {"error_information/post", "<request><deviceId>0123456789abcdef0123456789abcdef</deviceId><happen>2016-04-01 09:30:00</happen>"
                                 "<version>1.0.0</version><errorId>-5</errorId><stackTrace>a &lt; b</stackTrace>"
                                 "<speakerEnable>1</speakerEnable><microphoneEnable>0</microphoneEnable></request>", true},
      {"home/get_version", "<response/>", false},
      {"home/get_version", "not xml", false},
  };
  for (const Case& c : cases) {
    const auto* schema = memberserver::findSchema(c.path);
    ASSERT_NE(schema, nullptr) << c.path;
    std::string problem = memberserver::checkRequest(*schema, c.body);
    EXPECT_EQ(problem.empty(), c.ok) << c.path << ": " << c.body << " -> " << problem;
  }
}
