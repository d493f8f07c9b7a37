// Replies of the record services: fixture replies through the fake server, and edge cases read
// straight from reply texts.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "memberapi/services/ServiceFixture.h"
#include "memberapi/definitions/LessonInfo.h"

namespace services_test {
namespace {

// Expected dates come from the ValueUtil converter, not from fixed numbers, so the checks compare
// which text was read and not how a date is counted.
std::optional<double> date(const char* text) { return ValueUtil::convertStringToDate(std::string_view(text)); }

// The header text is inserted as it stands after resultCode, so a caller can add elements such as
// errorCode. An empty body still gives a body element, unlike the texts written out in full below
// that leave it out.
std::string reply(std::uint32_t code, const std::string& body, const std::string& header = "") {
  return "<response><header><resultCode>" + std::to_string(code) + "</resultCode>" + header + "</header><body>" + body +
         "</body></response>";
}

// One fixture reply covers the summary reader: which parent a value is taken from, how numbers are
// read and how empty elements count.
TEST_F(ServiceTest, SummaryReplyFillsContractBandsAndMessages) {
  login();
  ASSERT_TRUE(callAndWait([&] { m().getSummary(); }));
  const auto& ev = events_->lastAs<SummaryResultEvent>();
  EXPECT_EQ(ev.resultCode, 0u);
  EXPECT_FALSE(ev.errorCode.has_value());  // present in the reply, read only for 200 and 1000
  const Summary& s = ev.summary;
  EXPECT_EQ(s.nickName, "Hana");  // inside contract, not the one under body
  EXPECT_EQ(s.contract.currentCourseId, 2u);
  EXPECT_EQ(s.contract.latestYear, 2016u);
  EXPECT_EQ(s.contract.latestMonthId, 3u);
  EXPECT_EQ(s.contract.targetLevel, 7u);
  EXPECT_EQ(s.contract.latestBroadCastStartTime, "2016/04/01 10:00");
  // The sizes are asserted, not just expected, because the indexing below would run past the end
  // of a short list.
  ASSERT_EQ(s.contract.course.size(), 2u);
  ASSERT_EQ(s.contract.course[1].year.size(), 2u);
  EXPECT_EQ(s.contract.course[1].year[1].month.size(), 4u);
  EXPECT_EQ(s.contract.course[0].year[0].month[1].themeDetail, "Holidays");

  // Bands stay with their own course; 2.9 reads 2, -1 wraps, letters read not-a-number.
  ASSERT_EQ(s.confidence.size(), 2u);
  EXPECT_EQ(s.confidence[0].courseId, 1u);
  EXPECT_EQ(s.confidence[1].courseId, 4294967295u);
  ASSERT_EQ(s.confidence[0].rangeList.size(), 2u);
  ASSERT_EQ(s.confidence[1].rangeList.size(), 2u);
  EXPECT_EQ(s.confidence[0].rangeList[0].grade, 2u);
  EXPECT_DOUBLE_EQ(s.confidence[0].rangeList[0].lower, 0.5);
  EXPECT_TRUE(std::isnan(s.confidence[0].rangeList[1].lower));
  EXPECT_EQ(s.confidence[1].rangeList[0].upper, 0.0);  // empty element
  EXPECT_EQ(s.confidence[1].rangeList[1].grade, 1u);
  EXPECT_EQ(s.selectVocabularyLevel, 3u);
  EXPECT_EQ(s.selectGrammarLevel, 5u);

  ASSERT_EQ(s.contract.homehageList.size(), 2u);
  EXPECT_EQ(s.contract.homehageList[0].imageId, "praise_01");
  EXPECT_EQ(s.contract.homehageList[1].displayOrder, 1u);
  // Two notice elements, one empty: two notices, the empty one with defaults in its place.
  ASSERT_EQ(s.contract.noticeList.size(), 2u);
  const Notice& n = s.contract.noticeList[0];
  EXPECT_EQ(n.noticeId, 345u);
  EXPECT_EQ(n.noticeMessage, "<b>New</b> lessons");
  EXPECT_EQ(n.imgUrl, "notice/345.png");  // ImgUrl, not imgUrl
  EXPECT_FALSE(n.title.has_value());       // summary notices carry no title, time or read flag
  EXPECT_FALSE(n.broadCastStartTime.has_value());
  EXPECT_EQ(n.readFlg, 0u);
  EXPECT_EQ(s.contract.noticeList[1].noticeId, 0u);
  EXPECT_EQ(s.contract.noticeList[1].noticeUrl, "");
}

// The short-term reader shares the contract type but fills just part of it, so the course and
// level fields there keep their defaults, while targetLevel and the lists land on the summary
// itself.
TEST_F(ServiceTest, ShortTermSummaryKeepsItsOwnListsAndBands) {
  login();
  ASSERT_TRUE(callAndWait([&] { m().getShortTermSummary(); }));
  const ShortTermSummary& s = events_->lastAs<ShortTermSummaryResultEvent>().shortTermSummary;
  EXPECT_EQ(s.contract.latestYear, 2017u);
  EXPECT_EQ(s.contract.usageLimitFlg, 2u);
  EXPECT_EQ(s.contract.currentCourseId, 0u);  // not read here
  EXPECT_TRUE(s.contract.course.empty());
  EXPECT_EQ(s.contract.targetLevel, 0u);
  EXPECT_EQ(s.targetLevel, 9u);
  EXPECT_EQ(s.learningModeId, 2u);
  EXPECT_EQ(s.daysLeftDate, 12u);
  EXPECT_EQ(s.totalStamp, 30u);
  EXPECT_EQ(s.totalLevel, 120u);
  EXPECT_EQ(s.lessonPaceMsg, "Keep going*You are on pace");
  ASSERT_EQ(s.confidence.size(), 2u);
  // Five and three ranges: a range list read across courses would give eight in one place.
  EXPECT_EQ(s.confidence[0].rangeList.size(), 5u);
  EXPECT_EQ(s.confidence[1].rangeList.size(), 3u);
  EXPECT_EQ(s.confidence[1].rangeList[2].grade, 5u);
  ASSERT_EQ(s.contentType.size(), 2u);  // the empty row counts
  EXPECT_EQ(s.contentType[0].contentProgressLesson, 40u);
  EXPECT_EQ(s.contentType[1].lessonKindId, 0u);
  ASSERT_EQ(s.homehageList.size(), 1u);
  EXPECT_EQ(s.homehageList[0].imageId, "st_praise");
  EXPECT_TRUE(s.noticeList.empty());  // a single empty element
  EXPECT_TRUE(s.contract.homehageList.empty());
}

TEST_F(ServiceTest, NoticeListAndReadReceipt) {
  login();
  ASSERT_TRUE(callAndWait([&] { m().getNoticeInfo(); }));
  const auto& list = events_->lastAs<NoticeInfoResultEvent>().noticeList;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].title, "Maintenance");
  EXPECT_EQ(list[0].broadCastStartTime, "2016/04/01 10:00");  // from broadcastStartTime
  EXPECT_EQ(list[0].readFlg, 1u);
  EXPECT_EQ(list[0].imgUrl, "notice/345.png");
  // The empty second element keeps its place with 0 and empty text. Its title is an empty string
  // here, whereas a notice in a summary has no title value at all.
  EXPECT_EQ(list[1].noticeId, 0u);
  EXPECT_EQ(list[1].title, "");

  // Starts after the notice request, so the lines found below come from postMessage.
  platform::ScopedTraceCapture trace;
  server_.scriptResultCode("message_read/post", 200, "E-MSG");
  ASSERT_TRUE(callAndWait([&] { m().postMessage(2, 345); }));
  EXPECT_EQ(events_->lastAs<MessageResultEvent>().resultCode, 200u);
  EXPECT_EQ(events_->lastAs<MessageResultEvent>().errorCode, "E-MSG");
  EXPECT_TRUE(trace.contains("resultCode=200"));
  EXPECT_TRUE(trace.contains("errorCode=E-MSG"));
}

TEST_F(ServiceTest, VersionContentListAndUpdateCheck) {
  // Runs before login: the version request works without a member, and the requests after it are
  // made with one.
  ASSERT_TRUE(callAndWait([&] { m().getHomeVersion(); }));
  const HomeVersion& h = events_->lastAs<HomeVersionResultEvent>().home;
  EXPECT_EQ(h.version, "2.4.1");
  EXPECT_EQ(h.url, "https://apps.example.invalid/lexoria/update");
  EXPECT_EQ(h.requiredUpdate, 1u);
  login();
  ASSERT_TRUE(callAndWait([&] { m().getUpdateCheck(1, 2016, 4, 3, "2016-04-01"); }));
  EXPECT_EQ(events_->lastAs<UpdateCheckResultEvent>().flag, 1u);
  ASSERT_TRUE(callAndWait([&] { m().getContentList(1, 2016, 4); }));
  const auto& list = events_->lastAs<ContentInfoListResultEvent>().contentInfo;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].type, "LR");
  EXPECT_EQ(list[0].url, "contents_LR/201604/rookie/lesson_03/data.json");
  EXPECT_EQ(list[0].date, date("2016/04/01 09:30:00"));
  EXPECT_EQ(list[0].lessonKind, 8u);
  EXPECT_EQ(list[0].genericId, 0u);
  EXPECT_EQ(list[1].date, date("2016/04/02"));  // one-digit month and day
  EXPECT_EQ(list[1].lessonKind, 0u);            // missing element, not the record's initial 1
  // An entry without a usable date is kept with no date, and its other fields are still read.
  EXPECT_FALSE(list[2].date.has_value());
  EXPECT_EQ(list[2].lessonOrder, 2u);
  EXPECT_EQ(ContentInfo{}.lessonKind, 1u);
}

TEST_F(ServiceTest, HistoriesReadRowsStagesAndDates) {
  login();
  ASSERT_TRUE(callAndWait([&] { m().getStudyHistory(1, 2016, 4, 8); }));
  auto h = events_->lastAs<StudyHistoryResultEvent>().studyHistoryList();
  ASSERT_TRUE(h);
  // The regular reader raises a stage of 0 to 1, while the short-term reader below leaves 0 alone;
  // code that serves both must not assume the same lowest stage.
  EXPECT_EQ(h->stage, 1u);  // 0 is stored as 1
  EXPECT_EQ(h->effectStage, 2u);
  EXPECT_EQ(h->initStageFlag, 1u);
  ASSERT_EQ(h->lessonHistoryList.size(), 3u);  // both lists, the first list's rows first
  const SH_LessonHistory& a = *h->lessonHistoryList[0];
  EXPECT_EQ(a.id, "R201604LRLA03");
  EXPECT_EQ(a.answer, 80u);
  EXPECT_EQ(a.mondified, date("2016/01/01 00:00:00"));
  // Letters read 0 in an unsigned field while -1 reads as the largest value, so a test for
  // non-zero is false for the one and true for the other.
  EXPECT_EQ(h->lessonHistoryList[1]->playFlag, 0u);  // "abc"
  EXPECT_FALSE(h->lessonHistoryList[1]->mondified.has_value());
  EXPECT_EQ(h->lessonHistoryList[2]->playFlag, 4294967295u);  // "-1"

  ASSERT_TRUE(callAndWait([&] { m().getShortTermStudyHistory(3, 2017, 4, 6, "QV_APP_N221"); }));
  const auto& st = events_->lastAs<ShortTermStudyHistoryResultEvent>();
  EXPECT_FALSE(st.errorCode.has_value());
  auto sh = st.shortTermStudyHistoryList();
  EXPECT_EQ(sh->stage, 0u);  // stays 0
  ASSERT_EQ(sh->lessonHistoryList.size(), 2u);
  const ST_LessonHistory& r = *sh->lessonHistoryList[0];
  EXPECT_EQ(r.trainingId, "B");
  EXPECT_EQ(r.partAnswer, 75u);
  EXPECT_EQ(r.allClearedFlg, 1u);
  EXPECT_EQ(r.appThemeTitle, "Travel");
  EXPECT_EQ(r.shortTermContentTypeName, "Listening basics");
  // The number counts here: the short-term list wrapper picks kind 13 by lessonKind and not by
  // name.
  EXPECT_EQ(sh->lessonHistoryList[1]->lessonKind, 13u);
}

TEST_F(ServiceTest, StudyRecordLevelsAndContents) {
  login();
  ASSERT_TRUE(callAndWait([&] { m().getStudyRecord(); }));
  const StudyRecord& r = events_->lastAs<StudyRecordResultEvent>().studyRecode;
  EXPECT_EQ(r.nickName, "Hana");
  EXPECT_EQ(r.monthTotalLesson, 12u);
  // The reader builds these three rows itself, with fixed titles in a fixed order; a reply without
  // memberInfo gives three as well.
  ASSERT_EQ(r.totalLessonInfoList.size(), 3u);
  EXPECT_EQ(r.totalLessonInfoList[0].title, "累計");
  EXPECT_EQ(r.totalLessonInfoList[0].count, 340u);
  EXPECT_EQ(r.totalLessonInfoList[2].title, "前年度");
  EXPECT_EQ(r.totalLessonInfoList[2].count, 220u);
  ASSERT_EQ(r.lessonHistoryList.size(), 2u);
  EXPECT_EQ(r.lessonHistoryList[0].lessonCmpFlg, 1u);  // from lessonCnpFlg
  EXPECT_EQ(r.lessonHistoryList[1].lessonCmpFlg, 0u);  // lessonCmpFlg is not read
  EXPECT_EQ(r.lessonHistoryList[1].lessonLevelName, 2u);
  ASSERT_EQ(r.shortTermLessonHistoryList.size(), 2u);
  EXPECT_EQ(r.shortTermLessonHistoryList[0].contentList.size(), 6u);
  EXPECT_EQ(r.shortTermLessonHistoryList[0].contentList[1].lessonCmpFlg, 0u);
  EXPECT_EQ(r.shortTermLessonHistoryList[0].contentList[5].lessonCmpFlg, 1u);
  EXPECT_TRUE(r.shortTermLessonHistoryList[1].contentList.empty());
}

// Two of the fixtures hold an element of the right name in the wrong place, and the list sizes
// prove that a list takes entries from its own parent alone.
TEST_F(ServiceTest, PacesAdviceLevelsModesAndConfiguration) {
  login();
  ASSERT_TRUE(callAndWait([&] { m().getStepClearPace(); }));
  const StepClearPace& p = events_->lastAs<StepClearPaceResultEvent>().stepClearPace;
  EXPECT_EQ(p.memberPaceId, 2u);
  ASSERT_EQ(p.paceList.size(), 2u);  // not the paceInfo outside paceList
  EXPECT_EQ(p.paceList[1].paceName, "Steady");

  ASSERT_TRUE(callAndWait([&] { m().getMasteryTraning(); }));
  const Advice& a = events_->lastAs<MasteryTraningResultEvent>().advice;
  ASSERT_EQ(a.paceAdviceList.size(), 2u);  // not the nested one
  // gap is signed, so -2 stays -2; in an unsigned field the same text would read 4294967294.
  EXPECT_EQ(a.paceAdviceList[0].gap, -2);
  EXPECT_EQ(a.paceAdviceList[1].id, 0u);
  ASSERT_EQ(a.gapAdviceList.size(), 1u);
  EXPECT_EQ(a.gapAdviceList[0].gap, -1);

  ASSERT_TRUE(callAndWait([&] { m().getObjectLevelSetting(); }));
  const ObjectLevelSetting& o = events_->lastAs<ObjectLevelSettingResultEvent>().objectLevelSetting;
  EXPECT_EQ(o.levelId, 2u);
  EXPECT_EQ(o.date, date("2016/04/01 09:30:00"));
  ASSERT_EQ(o.objectLevelList.size(), 2u);
  EXPECT_EQ(o.objectLevelList[1].name, "Grade 4");
  EXPECT_EQ(o.objectLevelList[1].standardLevelFlg, 1u);
  ASSERT_EQ(o.voGrLevelList.size(), 1u);
  EXPECT_EQ(o.voGrLevelList[0].voGrLevel, 3u);

  ASSERT_TRUE(callAndWait([&] { m().getModeContents(); }));
  const ModeContents& mc = events_->lastAs<ModeContentsResultEvent>().modeContents;
  EXPECT_EQ(mc.selectedModeId, 2u);
  EXPECT_EQ(mc.grammerFlg, 1u);  // read by name, whatever the order
  EXPECT_EQ(mc.speakingPlixFlg, 1u);
  EXPECT_TRUE(mc.modeList.empty());       // a single entry without children
  ASSERT_EQ(mc.contentList.size(), 2u);   // two entries, one of them empty
  EXPECT_EQ(mc.contentList[1].contentTypeId, 0u);

  // The last argument is optional and left out here; the update time in the reply is what the test
  // reads back.
  ASSERT_TRUE(callAndWait([&] { m().postMemberConfig(2, 1, std::nullopt); }));
  EXPECT_EQ(events_->lastAs<PostMemberConfigResultEvent>().memberConfigResult.update, date("2016/04/01 09:30:00"));
  ASSERT_TRUE(callAndWait([&] { m().getLevelCheck(); }));
  EXPECT_EQ(events_->lastAs<LevelCheckResultEvent>().levelCheck.memberLevelId, 3u);
}

// The service hands result codes on in its events; the renewal after a 101 seen in the facade
// tests does not happen at this level.
TEST_F(ServiceTest, ServerCodesArriveOnTheServiceEvent) {
  login();
  server_.scriptResultCode("short_term_lesson/post", 200, "E-ST");
  ASSERT_TRUE(callAndWait([&] {
    LessonInfo none;
    m().postShortTermLesson(3, 2017, 4, 6, none);
  }));
  EXPECT_EQ(events_->lastAs<PostShortTermLessonResultEvent>().errorCode, "E-ST");
  // The script was used up by the first post, so this one gets the normal reply, and its event
  // carries no error code left over from before.
  ASSERT_TRUE(callAndWait([&] { m().postShortTermLesson(3, 2017, 4, 6, LessonInfo{}); }));
  EXPECT_FALSE(events_->lastAs<PostShortTermLessonResultEvent>().errorCode.has_value());
  server_.scriptResultCode("mastery_traning/get", 101);
  // The scripted 101 wins over the 0 set here, and the event arrives with that code and empty
  // lists. A renewal and repeat would have ended in 0.
  server_.setReply("mastery_traning/get", "<response><header><resultCode>0</resultCode></header></response>");
  ASSERT_TRUE(callAndWait([&] { m().getMasteryTraning(); }));
  EXPECT_EQ(events_->lastAs<MasteryTraningResultEvent>().resultCode, 101u);
  EXPECT_TRUE(events_->lastAs<MasteryTraningResultEvent>().advice.paceAdviceList.empty());
  server_.scriptMaintenance("summary/get", "later");
  ASSERT_TRUE(callAndWait([&] { m().getSummary(); }));
  // Maintenance ends in the general error event with 400, not in a SummaryResultEvent, so the
  // check goes by type and code instead of lastAs with the summary type.
  EXPECT_EQ(events_->last().type(), "error");
  EXPECT_EQ(events_->lastCode(), 400u);
}

// The error code is read only for the result codes 200 and 1000, on every event that has one.
TEST(ReplyText, ErrorCodeOnlyFor200And1000) {
  // Puts the different event types behind one function type so that a single loop can run them
  // all.
  struct Reader {
    const char* name;
    std::function<std::optional<std::string>(const std::string&)> read;
  };
  // Captures a copy of the event and is mutable because Parse changes it. That copy is used again
  // for the following cases, so the 1000 reply has to replace the E1 left by the 200 reply with an
  // empty text.
  auto with = [](auto ev) {
    return [ev](const std::string& text) mutable {
      ev.Parse(std::string_view(text));
      return std::optional<std::string>(ev.errorCode);
    };
  };
  const Reader readers[] = {
      {"summary", with(SummaryResultEvent{})},
      {"short-term summary", with(ShortTermSummaryResultEvent{})},
      {"notices", with(NoticeInfoResultEvent{})},
      {"message", with(MessageResultEvent{})},
      {"doors", with(ShortTermStudyHistoryResultEvent{})},
      {"study record", with(StudyRecordResultEvent{})},
      {"member config", with(PostMemberConfigResultEvent{})},
      {"short-term post", with(PostShortTermLessonResultEvent{})},
  };
  struct Case {
    std::uint32_t code;
    const char* header;
    std::optional<std::string> expected;
  };
  // The element is present for 0 and 201 and is still ignored. With 1000 it is missing, which
  // gives an empty text and not none, so none means that the result code does not call for an
  // error code.
  const Case cases[] = {
      {0, "<errorCode>E1</errorCode>", std::nullopt},
      {201, "<errorCode>E1</errorCode>", std::nullopt},
      {200, "<errorCode>E1</errorCode>", "E1"},
      {1000, "", ""},
  };
  for (const Reader& r : readers) {
    for (const Case& c : cases) {
      std::optional<std::string> got = r.read(reply(c.code, "", c.header));
      EXPECT_EQ(got, c.expected) << r.name << " code " << c.code;
    }
  }
  // The mode-and-content event keeps an empty text instead of none.
  ModeContentsResultEvent mc;
  // With this event the ignored code shows up as an empty text, where the events above have no
  // value.
  mc.Parse(std::string_view(reply(0, "", "<errorCode>E1</errorCode>")));
  EXPECT_EQ(mc.errorCode, "");
}

TEST(ReplyText, NumbersRealsAndListsReadLeniently) {
  struct Case {
    const char* text;
    std::uint32_t number;
    double real;  // NaN: not a number
  };
  const double nan = std::nan("");
  // The same text goes into two unsigned fields and a real one. Unsigned fields cut toward zero
  // and then wrap modulo 2^32: -2.5 becomes -2 and then 4294967294, and 4294967296 becomes 0.
  // Exponents and surrounding blanks are accepted, so 1e3 is 1000. Letters give 0 there and
  // not-a-number in the real, the word nan included, while an empty element is 0 in both.
  const Case cases[] = {
      {"", 0, 0}, {"-1", 4294967295u, -1}, {"2.9", 2, 2.9}, {"abc", 0, nan}, {"1e3", 1000, 1000},
      {"4294967296", 0, 4294967296.0}, {" 7 ", 7, 7}, {"nan", 0, nan}, {"-2.5", 4294967294u, -2.5},
  };
  for (const Case& c : cases) {
    SummaryResultEvent ev;
    ev.Parse(std::string_view(reply(0, std::string("<contract><latestYear>") + c.text +
                                           "</latestYear><confidence><course><range><class>" + c.text +
                                           "</class><lower>" + c.text + "</lower></range></course></confidence>"
                                           "</contract>")));
    EXPECT_EQ(ev.summary.contract.latestYear, c.number) << c.text;
    ASSERT_EQ(ev.summary.confidence.size(), 1u);
    const SM_Range& band = ev.summary.confidence[0].rangeList.at(0);
    EXPECT_EQ(band.grade, c.number) << c.text;
    // Not-a-number does not equal itself, so it needs its own check.
    if (std::isnan(c.real)) {
      EXPECT_TRUE(std::isnan(band.lower)) << c.text;
    } else {
      EXPECT_DOUBLE_EQ(band.lower, c.real) << c.text;
    }
  }

  // Without a body: defaults, and the regular stage 1.
  SummaryResultEvent empty;
  empty.Parse(std::string_view("<response><header><resultCode>0</resultCode></header></response>"));
  EXPECT_TRUE(empty.summary.contract.course.empty());
  EXPECT_TRUE(empty.summary.confidence.empty());
  StudyHistoryResultEvent history;
  // Neither the failure code nor the missing body keeps the stage from its lowest value 1, and the
  // record pointer can still be followed.
  history.Parse(std::string_view("<response><header><resultCode>3</resultCode></header></response>"));
  EXPECT_EQ(history.resultCode, 3u);
  EXPECT_EQ(history.studyHistoryList()->stage, 1u);
  StudyRecordResultEvent record;
  record.Parse(std::string_view(reply(0, "")));
  EXPECT_EQ(record.studyRecode.totalLessonInfoList.size(), 3u);  // the three totals even without memberInfo

  // The entry-list rule: none, or one without children, is no entry.
  struct ListCase {
    const char* body;
    std::size_t notices;
  };
  // A lone element has to contain child elements to count: an empty one, or one with just text,
  // gives 0. With two elements that test falls away, so two empty ones give 2 entries.
  const ListCase lists[] = {
      {"", 0},
      {"<allNoticeList/>", 0},
      {"<allNoticeList>text only</allNoticeList>", 0},
      {"<allNoticeList><noticeId>1</noticeId></allNoticeList>", 1},
      {"<allNoticeList/><allNoticeList/>", 2},
  };
  for (const ListCase& c : lists) {
    NoticeInfoResultEvent ev;
    ev.Parse(std::string_view(reply(0, c.body)));
    EXPECT_EQ(ev.noticeList.size(), c.notices) << c.body;
  }
}

// Several lessonHistoryInfo elements inside a single lessonHistoryList become rows of their own,
// in reply order; taking the list element as the row would give one.
TEST(ReplyText, StudyRecordListWithSeveralLevels) {
  StudyRecordResultEvent ev;
  ev.Parse(std::string_view(reply(0,
                                  "<memberInfo><lessonHistoryList>"
                                  "<lessonHistoryInfo><lessonLevelName>1</lessonLevelName></lessonHistoryInfo>"
                                  "<lessonHistoryInfo><lessonLevelName>2</lessonLevelName></lessonHistoryInfo>"
                                  "</lessonHistoryList></memberInfo>")));
  ASSERT_EQ(ev.studyRecode.lessonHistoryList.size(), 2u);  // one row per level
  EXPECT_EQ(ev.studyRecode.lessonHistoryList[1].lessonLevelName, 2u);
}

}  // namespace
}  // namespace services_test
