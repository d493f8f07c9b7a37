// Request documents of the record services as the fake member server receives them, the
// argument guards, and the result posts.
#include <functional>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "memberapi/definitions/CheckTest.h"
#include "memberapi/definitions/ErrorInfo.h"
#include "memberapi/definitions/LessonInfo.h"
#include "support/memberserver/RecordChecks.h"
#include "memberapi/services/ServiceFixture.h"

namespace services_test {
namespace {

using Names = std::vector<std::string>;

// Takes the first list by value, so appending works on a copy and the shared head lists stay
// unchanged. Order matters: the result is compared element by element with the order in which the
// request wrote its elements.
Names join(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Leading elements shared by most requests, in the order they are written. A service's own
// elements follow them, so a full expectation is one of these two lists joined with the extras.
// The error report fits neither list and spells out its own.
const Names kHead = {"apiVer", "deviceId", "uniqueId", "os"};
const Names kNoVersion = {"deviceId", "uniqueId", "os"};

// Texts of every node the path selects, in document order.
std::vector<std::string> texts(const std::string& body, const char* xpath) {
  pugi::xml_document doc;
  doc.load_string(body.c_str());
  std::vector<std::string> out;
  // An element that is present but empty yields an empty string, while an absent element yields no
  // entry at all. The tests use this to tell "sent empty" from "left out".
  for (const pugi::xpath_node& n : doc.select_nodes(xpath)) out.emplace_back(n.node().text().get());
  return out;
}

// Derives the dependent fields so that the items stay consistent: an uncleared item gets
// choiceAnswer 0 instead of 2, and a negative confidence gets speachNum 0 instead of 1. The third
// item of lessonRecord, with cleared 0 and confidence -1, therefore ends up with 0 in both.
PL_Item item(std::string id, std::uint32_t cleared, double confidence, std::uint32_t partType = 0) {
  PL_Item i;
  i.id = std::move(id);
  i.cleared = cleared;
  i.choiceAnswer = cleared ? 2 : 0;
  i.responseTime = 7;
  i.confidence = confidence;
  i.speachNum = confidence >= 0 ? 1 : 0;
  i.partType = partType;
  return i;
}

// One group with one lesson of four items whose confidences are the written forms under test.
LessonInfo lessonRecord(std::int32_t talkNum) {
  // The talkNum argument selects between two written forms: -1 leaves the element out of the
  // request, while 0 is a real value and is written. Callers pass -1 for the regular lesson and 0
  // for the short-term one.
  PL_Lesson lesson;
  lesson.id = "R201604LRLA03";
  lesson.clearState = 1;
  lesson.time = 95;
  lesson.answerNum = 3;
  lesson.talkNum = talkNum;
  lesson.questionNum = 4;
  // Each item id is the lesson id plus a three-digit serial, which the fake server insists on.
  // Three of the four items are cleared, in line with answerNum 3. Only the first has a nonzero
  // partType, so a wrongly written part type can't hide among equal values.
  lesson.item = {item("R201604LRLA03001", 1, 0.85, 2), item("R201604LRLA03002", 1, 1),
                 item("R201604LRLA03003", 0, -1), item("R201604LRLA03004", 1, 1e-7)};
  PL_Content group;
  group.lesson.push_back(lesson);
  LessonInfo info;
  info.content.push_back(group);
  return info;
}

CheckTest checkTestRecord() {
  PC_Content test;
  test.testId = "R20160001";
  test.score = 1;
  test.clearState = 1;
  test.time = 300;
  test.questionNum = 2;
  test.itemNum = 5;  // stored, differs from the items on purpose
  test.answerNum = 1;
  PC_Item a;
  a.questionId = "R20160001001";
  a.cleared = 1;
  a.partId = 1;
  a.score = 1;
  a.choiceAnswer = 3;
  a.responseTime = 12;
  PC_Item b;  // never scored: -1
  b.questionId = "R20160001002";
  // Score, partId and responseTime stay at their defaults and are still sent:
  // CheckTestPostSendsStoredNumbers expects -1, 0 and 0 for this question.
  b.cleared = 9;
  test.item = {a, b};
  CheckTest ct;
  ct.content.push_back(test);
  return ct;
}

// A complete report that passes the argument guard; tests that need a gap reset one field of their
// own copy. microphoneEnable is left unset on purpose of nothing else here, and is still sent and
// logged, as 0.
ErrorInfo report() {
  ErrorInfo e;
  e.happenDateTime = ValueUtil::convertStringToDate(std::string_view("2016-04-01 09:05:03"));
  e.os = "OS_Windows";
  e.speakerEnable = 1;
  e.version = "2.4.1";
  e.errorId = -3;
  // Holds a less-than sign, ampersands, a greater-than sign and a line break, so the text only
  // comes back equal if it was escaped when written and the line break was kept.
  e.stackTrace = "Error: a < b && c > d\n  at Scene::run()";
  return e;
}

// One row of the request table: the call to make, the path it must reach, the exact ordered list
// of element names, and a few values worth pinning down. The values need not cover every element;
// the names must.
struct WireCase {
  const char* name;
  std::function<void(LexoriaQvManager&)> call;
  const char* path;
  Names elements;
  std::vector<std::pair<const char*, std::optional<std::string>>> values;  // none: absent
};

TEST_F(ServiceTest, EveryServiceSendsItsElementsInOrder) {
  login();
  // Only three flags are set. The case that posts them expects all seven elements, with an unset
  // one such as speakingEikenFlg written as 0 and not dropped.
  ContentFlgs flags;
  flags.listeningFlg = 1;
  flags.grammerFlg = 1;
  flags.speakingPlixFlg = 1;
  const std::string uid = "U-7F3A0001";
  // Several rows pin down how zero or missing arguments are written. Month 0 becomes an empty
  // monthId for the study history but "0" for the short-term doors, where kind 0 drops
  // lessonKindId altogether. An empty push token and a missing one both drop deviceToken. The
  // lesson and check-test rows pass the address of a record local to the lambda, so the service
  // must have taken what it needs from it by the time the call returns.
  const WireCase cases[] = {
      {"home version", [](auto& m) { m.getHomeVersion(); }, "home/get_version", kNoVersion, {{"uniqueId", uid}}},
      {"update check", [](auto& m) { m.getUpdateCheck(1, 2016, 4, 3, ""); }, "contents/get_update_check",
       join(kNoVersion, {"courseId", "year", "monthId", "lessonId", "date"}), {{"lessonId", "3"}, {"date", ""}}},
      {"content list", [](auto& m) { m.getContentList(2, 2016, 12); }, "lesson/get",
       join(kNoVersion, {"courseId", "year", "monthId"}), {{"monthId", "12"}}},
      {"push with token", [](auto& m) { m.postPushToken("tok-1", 1); }, "push/post",
       join(kHead, {"deviceToken", "pushSendFlag"}), {{"deviceToken", "tok-1"}, {"pushSendFlag", "1"}}},
      {"push without token", [](auto& m) { m.postPushToken("", 0); }, "push/post", join(kHead, {"pushSendFlag"}),
       {{"deviceToken", std::nullopt}, {"pushSendFlag", "0"}}},
      {"push with no token at all", [](auto& m) { m.postPushToken(std::nullopt, 1); }, "push/post",
       join(kHead, {"pushSendFlag"}), {}},
      {"summary", [](auto& m) { m.getSummary(); }, "summary/get", kHead, {{"apiVer", "3"}, {"os", "3"}}},
      {"short-term summary", [](auto& m) { m.getShortTermSummary(); }, "short_term_summary/get", kHead, {}},
      {"notice list", [](auto& m) { m.getNoticeInfo(); }, "notice_list/get", kHead, {}},
      {"read receipt", [](auto& m) { m.postMessage(1, 345); }, "message_read/post",
       join(kHead, {"messageType", "messageId"}), {{"messageType", "1"}, {"messageId", "345"}}},
      {"study history", [](auto& m) { m.getStudyHistory(1, 2016, 4, 6); }, "study_history/get",
       join(kHead, {"courseId", "yearId", "monthId", "lessonKindId"}), {{"monthId", "4"}, {"lessonKindId", "6"}}},
      {"study history, month 0", [](auto& m) { m.getStudyHistory(3, 1, 0, 10); }, "study_history/get",
       join(kHead, {"courseId", "yearId", "monthId", "lessonKindId"}), {{"monthId", ""}}},
      {"short-term doors", [](auto& m) { m.getShortTermStudyHistory(3, 2017, 0, 6, "QV_APP_N221"); },
       "short_term_doors/get", join(kHead, {"courseId", "yearId", "monthId", "lessonKindId", "screenId"}),
       {{"monthId", "0"}, {"screenId", "QV_APP_N221"}}},
      {"short-term doors, kind 0", [](auto& m) { m.getShortTermStudyHistory(3, 2017, 4, 0, "QV_APP_N230"); },
       "short_term_doors/get", join(kHead, {"courseId", "yearId", "monthId", "screenId"}),
       {{"lessonKindId", std::nullopt}}},
      {"study record", [](auto& m) { m.getStudyRecord(); }, "study_record/detail", kHead, {}},
      {"step-clear pace", [](auto& m) { m.getStepClearPace(); }, "step_clear_pace/get", kNoVersion, {}},
      {"mastery training", [](auto& m) { m.getMasteryTraning(); }, "mastery_traning/get", kNoVersion, {}},
      {"level setting", [](auto& m) { m.getObjectLevelSetting(); }, "object_level_setting/get", kHead, {}},
      {"mode contents", [](auto& m) { m.getModeContents(); }, "mode_contents/get", kHead, {}},
      {"level check", [](auto& m) { m.getLevelCheck(); }, "level_check/get", kNoVersion, {}},
      {"member config without flags", [](auto& m) { m.postMemberConfig(2, 1, std::nullopt); },
       "member_configuration_send/post", join(kHead, {"objectLevelId", "modeId"}), {{"objectLevelId", "2"}}},
      {"member config with flags", [&](auto& m) { m.postMemberConfig(2, 2, flags); }, "member_configuration_send/post",
       join(kHead, {"objectLevelId", "modeId", "listeningFlg", "readingFlg", "writingFlg", "vocabularyFlg",
                    "grammerFlg", "speakingEikenFlg", "speakingPlixFlg"}),
       {{"grammerFlg", "1"}, {"speakingEikenFlg", "0"}, {"speakingPlixFlg", "1"}}},
      {"select lesson", [](auto& m) { m.postSelectLesson(10, 3); }, "select_lesson/post",
       join(kHead, {"lessonKindId", "selectLevel"}), {{"selectLevel", "3"}}},
      {"lesson post", [](auto& m) { auto r = lessonRecord(-1); m.postLesson(1, 2016, 4, 8, &r); }, "lesson/post",
       join(kHead, {"courseId", "year", "monthId", "lessonKindId", "contents"}), {{"lessonKindId", "8"}}},
      {"short-term lesson post", [](auto& m) { m.postShortTermLesson(3, 2017, 4, 13, lessonRecord(0)); },
       "short_term_lesson/post", join(kHead, {"courseId", "year", "monthId", "lessonKindId", "contents"}), {}},
      {"short-term post, no groups", [](auto& m) { m.postShortTermLesson(3, 2017, 4, 13, LessonInfo{}); },
       "short_term_lesson/post", join(kHead, {"courseId", "year", "monthId", "lessonKindId"}), {}},
      {"check-test post", [](auto& m) { auto r = checkTestRecord(); m.postChecktest(1, 2016, 4, &r); },
       "checktest/post", join(kNoVersion, {"courseId", "year", "monthId", "contents"}), {{"lessonKindId", std::nullopt}}},
      {"error report", [](auto& m) { m.postErrorInfo(report()); }, "error_information/post",
       {"deviceId", "uniqueId", "happen", "os", "version", "errorId", "stackTrace", "speakerEnable", "microphoneEnable"},
       {{"happen", "2016-04-01 09:05:03"}, {"os", "OS_Windows"}, {"errorId", "-3"},
        {"stackTrace", "Error: a < b && c > d\n  at Scene::run()"}}},
  };
  for (const WireCase& c : cases) {
    // Several rows share a path, push/post for example, so earlier requests must go first or the
    // check for exactly one request would count them too.
    server_.clearRequests();
    ASSERT_TRUE(callAndWait([&] { c.call(m()); })) << c.name;
    settle();
    auto got = server_.requestsFor(c.path);
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_TRUE(got[0].valid()) << c.name << ": " << got[0].problem;
    // Compares the whole list, so a missing, extra, repeated or reordered element fails the row.
    EXPECT_EQ(got[0].elementNames(), c.elements) << c.name;
    EXPECT_EQ(got[0].value("deviceId"), digest()) << c.name;
    // An expected nullopt matches only an absent element; an expected empty string needs the
    // element to be there with no text.
    for (const auto& [element, value] : c.values) EXPECT_EQ(got[0].value(element), value) << c.name << " " << element;
    EXPECT_EQ(events_->lastCode(), 0u) << c.name;
  }
}

// These two services work without a member, unlike the ones in the guard test that answer 102.
// They treat the missing id differently: the version request sends uniqueId empty, the error
// report leaves it out.
TEST_F(ServiceTest, BeforeLoginVersionAndErrorReportAreSent) {
  ASSERT_TRUE(callAndWait([&] { m().getHomeVersion(); }));
  ErrorInfo r = report();
  // An empty os is dropped from the report as well, so the exact name list below has neither
  // uniqueId nor os.
  r.os.clear();
  ASSERT_TRUE(callAndWait([&] { m().postErrorInfo(r); }));
  settle();
  auto home = server_.requestsFor("home/get_version");
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(home[0].value("uniqueId"), "");  // present and empty
  auto rep = server_.requestsFor("error_information/post");
  ASSERT_EQ(rep.size(), 1u);
  EXPECT_TRUE(rep[0].valid()) << rep[0].problem;
  EXPECT_EQ(rep[0].elementNames(), (Names{"deviceId", "happen", "version", "errorId", "stackTrace", "speakerEnable",
                                          "microphoneEnable"}));
}

// Posts the same record through both lesson services and compares the two bodies, first by single
// values and then as whole documents with the known differences removed.
TEST_F(ServiceTest, LessonPostsWriteItemsAndConfidences) {
  login();
  LessonInfo r = lessonRecord(-1);
  ASSERT_TRUE(callAndWait([&] { m().postLesson(1, 2016, 4, 8, &r); }));
  ASSERT_TRUE(callAndWait([&] { m().postShortTermLesson(3, 2017, 4, 12, lessonRecord(0)); }));
  settle();
  auto regular = server_.requestsFor("lesson/post");
  auto shortTerm = server_.requestsFor("short_term_lesson/post");
  ASSERT_EQ(regular.size(), 1u);
  ASSERT_EQ(shortTerm.size(), 1u);
  // The fake checked itemNum against the items and every item id against its lesson id.
  EXPECT_TRUE(regular[0].valid()) << regular[0].problem;
  EXPECT_TRUE(shortTerm[0].valid()) << shortTerm[0].problem;
  const std::string& b = regular[0].body;
  // One empty string means that the element occurs exactly once and has no text.
  EXPECT_EQ(texts(b, "/request/contents/initial"), (std::vector<std::string>{""}));
  // The record sets no itemNum of its own; the number sent has to agree with its four items.
  EXPECT_EQ(texts(b, "/request/contents/lesson/itemNum"), (std::vector<std::string>{"4"}));
  EXPECT_TRUE(texts(b, "/request/contents/lesson/talkNum").empty());
  EXPECT_EQ(texts(shortTerm[0].body, "/request/contents/lesson/talkNum"), (std::vector<std::string>{"0"}));
  // Confidences go out in their shortest form: 1 without a decimal part, and 1e-7 with neither a
  // padded exponent nor a row of zeros.
  EXPECT_EQ(texts(b, "//item/confidence"), (std::vector<std::string>{"0.85", "1", "-1", "1e-7"}));
  EXPECT_EQ(texts(b, "//item/choiceAnswer"), (std::vector<std::string>{"2", "2", "0", "2"}));
  EXPECT_EQ(texts(b, "//item/speechNum"), (std::vector<std::string>{"1", "1", "0", "1"}));
  // Part types belong to the short-term document only. There each item carries one, with 0 written
  // for the three items that have none set.
  EXPECT_TRUE(texts(b, "//item/partType").empty());
  EXPECT_EQ(texts(shortTerm[0].body, "//item/partType"), (std::vector<std::string>{"2", "0", "0", "0"}));
  // The short-term post ran last, so this is its event type. The regular lesson post reports under
  // "result" in the guard test.
  EXPECT_EQ(events_->last().type(), "SHLesson");

  // The same record, the same document but for the item part types.
  pugi::xml_document a, s;
  a.load_string(b.c_str());
  s.load_string(shortTerm[0].body.c_str());
  // The query result is complete before the loop starts, so removing nodes while walking it is
  // fine.
  for (pugi::xpath_node n : s.select_nodes("//partType")) n.parent().remove_child(n.node());
  for (pugi::xml_document* d : {&a, &s}) {
    pugi::xml_node req = d->child("request");
    // These elements come from the call arguments, such as course 1 against 3 and kind 8 against
    // 12, not from the record. Removing a child that isn't there does nothing, so the same loop
    // serves the regular document, which has no talkNum.
    for (const char* name : {"courseId", "year", "monthId", "lessonKindId"}) req.remove_child(name);
    req.child("contents").child("lesson").remove_child("talkNum");
  }
  // Both trees are saved with the same settings, so equal strings mean equal elements, order and
  // text.
  std::ostringstream oa, os;
  a.save(oa);
  s.save(os);
  EXPECT_EQ(oa.str(), os.str());
}

// The check-test post sends the record's numbers as they are stored. itemNum goes out as 5
// although there are two items, and the fake still accepts the request, so its itemNum check
// applies to lessons and not to check tests.
TEST_F(ServiceTest, CheckTestPostSendsStoredNumbers) {
  login();
  CheckTest r = checkTestRecord();
  r.content[0].item[0].partId = 0;  // a part outside A to E
  ASSERT_TRUE(callAndWait([&] { m().postChecktest(1, 2016, 4, &r); }));
  settle();
  auto got = server_.requestsFor("checktest/post");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].valid()) << got[0].problem;
  EXPECT_EQ(texts(got[0].body, "//contents/itemNum"), (std::vector<std::string>{"5"}));
  EXPECT_EQ(texts(got[0].body, "//item/score"), (std::vector<std::string>{"1", "-1"}));
  // The first 0 is the value set above, the second is the default of the question that was never
  // scored. A part of 0 is passed on, not refused.
  EXPECT_EQ(texts(got[0].body, "//item/partId"), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(texts(got[0].body, "//item/time"), (std::vector<std::string>{"12", "0"}));
  EXPECT_EQ(events_->last().type(), "result");
}

// Tests the fake server's own checks, because the other tests rely on valid() to catch
// inconsistent records.
TEST(RecordChecks, FakeRejectsInconsistentPosts) {
  const std::string head = "<request><apiVer>3</apiVer>";
  struct Case {
    const char* name;
    const char* path;
    std::string body;
    bool ok;
  };
  // An item id must be its lesson id followed by three digits: for L1, L1001 passes, L2001 belongs
  // to another lesson, and L101 leaves only two digits. A questionId must likewise start with its
  // testId. A path without records passes with even a bare request.
  const Case cases[] = {
      {"consistent", "lesson/post",
       "<request><contents><lesson><lessonId>L1</lessonId><itemNum>1</itemNum><item><id>L1001</id></item></lesson>"
       "</contents></request>", true},
      {"itemNum off", "short_term_lesson/post",
       "<request><contents><lesson><lessonId>L1</lessonId><itemNum>2</itemNum><item><id>L1001</id></item></lesson>"
       "</contents></request>", false},
      {"foreign item id", "lesson/post",
       "<request><contents><lesson><lessonId>L1</lessonId><itemNum>1</itemNum><item><id>L2001</id></item></lesson>"
       "</contents></request>", false},
      {"short serial", "lesson/post",
       "<request><contents><lesson><lessonId>L1</lessonId><itemNum>1</itemNum><item><id>L101</id></item></lesson>"
       "</contents></request>", false},
      {"question of another test", "checktest/post",
       "<request><contents><testId>T1</testId><item><questionId>T2001</questionId></item></contents></request>", false},
      {"other service", "summary/get", "<request/>", true},
  };
  // checkRecords returns a description of the problem, and an empty result means the body is
  // consistent.
  for (const Case& c : cases)
    EXPECT_EQ(memberserver::checkRecords(c.path, c.body).empty(), c.ok) << c.name;
}

// Runs two tables in a fixed order: first with no member set, where each call must fail with 102,
// then with a member but bad arguments, where each must fail with 200. At the end nothing may have
// reached the server.
TEST_F(ServiceTest, GuardsRefuseAtOnceAndSendNothing) {
  LessonInfo noItems = lessonRecord(-1);
  noItems.content[0].lesson[0].item.clear();
  // The first group is good and only the second has a lesson without items, so a guard that looked
  // at the first group alone would let this record through.
  LessonInfo secondGroupEmpty = lessonRecord(-1);
  secondGroupEmpty.content.push_back(noItems.content[0]);
  LessonInfo noGroups;
  CheckTest noTests;
  // Each of the three reports lacks exactly one required field, so a refusal can only come from
  // that field.
  ErrorInfo noTrace = report();
  noTrace.stackTrace.reset();
  ErrorInfo noVersion = report();
  noVersion.version.reset();
  ErrorInfo noTime = report();
  noTime.happenDateTime.reset();
  struct Case {
    const char* name;
    std::function<void(LexoriaQvManager&)> call;
    const char* type;
    std::uint32_t code;
  };
  // Some rows also pass bad arguments, such as a missing date, level and mode 0, or a null record.
  // They still expect 102, which fixes the order: the member check comes before the argument
  // checks.
  const Case withoutMember[] = {
      {"update check, no date either", [](auto& m) { m.getUpdateCheck(1, 2016, 4, 3, std::nullopt); }, "flag", 102},
      {"content list", [](auto& m) { m.getContentList(1, 2016, 4); }, "contentinfo", 102},
      {"push", [](auto& m) { m.postPushToken("t", 1); }, "result", 102},
      {"summary", [](auto& m) { m.getSummary(); }, "summary", 102},
      {"short-term summary", [](auto& m) { m.getShortTermSummary(); }, "shortTermSummary", 102},
      {"notices", [](auto& m) { m.getNoticeInfo(); }, "NoticeInfoResultEvent", 102},
      {"read receipt", [](auto& m) { m.postMessage(1, 1); }, "message", 102},
      {"study history", [](auto& m) { m.getStudyHistory(1, 2016, 4, 6); }, "studyHistory", 102},
      {"short-term doors", [](auto& m) { m.getShortTermStudyHistory(1, 2016, 4, 6, "S"); }, "shortTermStudyHistory", 102},
      {"study record", [](auto& m) { m.getStudyRecord(); }, "studyRecord", 102},
      {"pace", [](auto& m) { m.getStepClearPace(); }, "stepClearPace", 102},
      {"mastery", [](auto& m) { m.getMasteryTraning(); }, "mastery_traning", 102},
      {"level setting", [](auto& m) { m.getObjectLevelSetting(); }, "object_level", 102},
      {"mode contents", [](auto& m) { m.getModeContents(); }, "modeContents", 102},
      {"member config", [](auto& m) { m.postMemberConfig(0, 0, std::nullopt); }, "memberConfig", 102},
      {"select lesson", [](auto& m) { m.postSelectLesson(10, 1); }, "result", 102},
      {"level check", [](auto& m) { m.getLevelCheck(); }, "levelCheck", 102},
      {"lesson post", [](auto& m) { m.postLesson(1, 2016, 4, 6, nullptr); }, "result", 102},
      {"short-term post", [](auto& m) { m.postShortTermLesson(1, 2016, 4, 6, LessonInfo{}); }, "SHLesson", 102},
      {"check-test post", [](auto& m) { m.postChecktest(1, 2016, 4, nullptr); }, "result", 102},
  };
  // Near misses of these rows are sent in the request table: an empty update-check date is
  // accepted where a missing one is refused, and a short-term post without groups goes out where a
  // regular one is refused. For the screen id, empty and missing are both refused.
  const Case badArguments[] = {
      {"update check without date", [](auto& m) { m.getUpdateCheck(1, 2016, 4, 3, std::nullopt); }, "flag", 200},
      {"member config level 0", [](auto& m) { m.postMemberConfig(0, 1, ContentFlgs{}); }, "memberConfig", 200},
      {"member config mode 0", [](auto& m) { m.postMemberConfig(1, 0, std::nullopt); }, "memberConfig", 200},
      {"select lesson kind 0", [](auto& m) { m.postSelectLesson(0, 1); }, "result", 200},
      {"select lesson level 0", [](auto& m) { m.postSelectLesson(10, 0); }, "result", 200},
      {"history course 0", [](auto& m) { m.getStudyHistory(0, 2016, 4, 6); }, "studyHistory", 200},
      {"history year 0", [](auto& m) { m.getStudyHistory(1, 0, 4, 6); }, "studyHistory", 200},
      {"history kind 0", [](auto& m) { m.getStudyHistory(1, 2016, 4, 0); }, "studyHistory", 200},
      {"doors course 0", [](auto& m) { m.getShortTermStudyHistory(0, 2016, 4, 6, "S"); }, "shortTermStudyHistory", 200},
      {"doors year 0", [](auto& m) { m.getShortTermStudyHistory(1, 0, 4, 6, "S"); }, "shortTermStudyHistory", 200},
      {"doors empty screen", [](auto& m) { m.getShortTermStudyHistory(1, 2016, 4, 6, ""); }, "shortTermStudyHistory", 200},
      {"doors no screen", [](auto& m) { m.getShortTermStudyHistory(1, 2016, 4, 6, std::nullopt); }, "shortTermStudyHistory", 200},
      {"lesson post without record", [](auto& m) { m.postLesson(1, 2016, 4, 6, nullptr); }, "result", 200},
      {"lesson post without groups", [&](auto& m) { m.postLesson(1, 2016, 4, 6, &noGroups); }, "result", 200},
      {"lesson without items", [&](auto& m) { m.postLesson(1, 2016, 4, 6, &noItems); }, "result", 200},
      {"second group's lesson without items", [&](auto& m) { m.postLesson(1, 2016, 4, 6, &secondGroupEmpty); }, "result", 200},
      {"short-term lesson without items", [&](auto& m) { m.postShortTermLesson(1, 2016, 4, 6, noItems); }, "SHLesson", 200},
      {"check test without record", [](auto& m) { m.postChecktest(1, 2016, 4, nullptr); }, "result", 200},
      {"check test without tests", [&](auto& m) { m.postChecktest(1, 2016, 4, &noTests); }, "result", 200},
      {"report without stack trace", [&](auto& m) { m.postErrorInfo(noTrace); }, "result", 200},
      {"report without version", [&](auto& m) { m.postErrorInfo(noVersion); }, "result", 200},
      {"report without time", [&](auto& m) { m.postErrorInfo(noTime); }, "result", 200},
  };
  // A failed ASSERT returns from this lambda only, so the loops carry on with the next case.
  // Clearing the events first makes the count of one belong to this call alone.
  auto run = [&](const Case& c) {
    events_->clear();
    c.call(m());
    ASSERT_EQ(events_->size(), 1u) << c.name;  // raised before the call returned
    EXPECT_EQ(events_->last().type(), c.type) << c.name;
    EXPECT_EQ(events_->lastCode(), c.code) << c.name;
  };
  for (const Case& c : withoutMember) run(c);
  // Must come after the first loop, which needs the member to be missing. From here on 102 no
  // longer applies and the argument checks are reached.
  m().uniqueId("U-7F3A0001");
  // Capturing starts only now, so the parameter error text expected below must come from the
  // bad-argument calls and not from the member refusals.
  platform::ScopedTraceCapture trace;
  for (const Case& c : badArguments) run(c);
  EXPECT_TRUE(trace.contains("パラメータエラー"));
  settle();
  // Covers both loops, since the requests are not cleared in between: no refused call may send
  // anything or leave a request pending.
  EXPECT_EQ(server_.requests().size(), 0u);
  EXPECT_EQ(m().pendingRequests(), 0u);
}

// The capture has to exist before the call for the log lines to land in it. No login is needed,
// because error reports are accepted without a member.
TEST_F(ServiceTest, ErrorReportIsLoggedFieldByField) {
  platform::ScopedTraceCapture trace;
  ASSERT_TRUE(callAndWait([&] { m().postErrorInfo(report()); }));
  // Each line is looked up on its own, so their order in the log is not checked. The microphone
  // line shows 0 because report() leaves that field unset.
  for (const char* line : {"エラーコード=-3", "発生日時=2016-04-01 09:05:03", "マイク有無=0", "OS=OS_Windows",
                           "スピーカー有無=1", "バージョン=2.4.1"})
    EXPECT_TRUE(trace.contains(line)) << line;
}

}  // namespace
}  // namespace services_test
