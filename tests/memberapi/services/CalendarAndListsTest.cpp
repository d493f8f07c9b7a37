// The contract calendar, the door list wrappers and the number forms of the posts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "memberapi/util/CourseNames.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "memberapi/util/NumberText.h"
#include "memberapi/util/StudyHistoryListWrapper.h"
#include "platform/core/Trace.h"

namespace {

using namespace lexoria;

// Builds one school year with its months in the given order. The theme spells out year and month,
// as in "theme 2016/4", so a test can tell which month it was given.
Year year(std::uint32_t y, std::vector<std::uint32_t> months) {
  Year out;
  out.year = y;
  for (std::uint32_t m : months) out.month.push_back({m, "theme " + std::to_string(y) + "/" + std::to_string(m), ""});
  return out;
}

// Course 1: 2016 (4, 5). Course 2: 2015 (4), 2016 (4, 12, 1, 3). Course 3: 2017 (6).
Contract contract() {
  Contract c;
  c.course.push_back({1, {year(2016, {4, 5})}});
  // Years and months are stored oldest first, the reverse of what getAllMonths returns, so a sort
  // that is skipped shows up in the tests.
  c.course.push_back({2, {year(2015, {4}), year(2016, {4, 12, 1, 3})}});
  c.course.push_back({3, {year(2017, {6})}});
  c.currentCourseId = 1;
  c.latestYear = 2016;
  c.latestMonthId = 4;
  return c;
}

// Answers for the member U-1 alone; another id gets no choice, as if nothing had been saved.
CourseChoiceSource saved(std::optional<SavedCourseChoice> choice) {
  return [choice](const std::string& uid) { return uid == "U-1" ? choice : std::nullopt; };
}

std::vector<std::uint32_t> monthIds(const std::vector<LXQVContractUtil::MonthOfYear>& months) {
  std::vector<std::uint32_t> out;
  for (const auto& m : months) out.push_back(m.month->monthId);
  return out;
}

// A saved choice counts only when its course, year and month are all found; otherwise the
// contract's own course, year and month are tried. If that gives no month either, a course found
// on the way can still be current, with no year or month.
TEST(ContractCalendar, ResolvesSavedChoiceThenContract) {
  struct Case {
    const char* name;
    std::optional<SavedCourseChoice> choice;
    std::uint32_t contractCourse;  // the contract's currentCourseId
    std::uint32_t course, year, month;  // expected; 0: nothing current
  };
  // Traced: {2, 2016, 7} fails because course 2 has no month 7, so the contract gives course 1,
  // 2016/4. {3, 2016, 6} fails because course 3 has just 2017; the contract's course 8 does not
  // exist, so course 3 stays, with 0 for year and month.
  const Case cases[] = {
      {"saved issue wins", SavedCourseChoice{2, 2016, 3}, 1, 2, 2016, 3},
      {"no saved choice", std::nullopt, 1, 1, 2016, 4},
      {"saved course missing", SavedCourseChoice{9, 2016, 3}, 1, 1, 2016, 4},
      {"saved month missing", SavedCourseChoice{2, 2016, 7}, 1, 1, 2016, 4},
      {"saved year missing, contract course missing", SavedCourseChoice{3, 2016, 6}, 8, 3, 0, 0},
      {"contract year missing", std::nullopt, 3, 3, 0, 0},
      {"nothing resolves", std::nullopt, 8, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Contract k = contract();
    k.currentCourseId = c.contractCourse;
    LXQVContractUtil cal(k, "U-1", saved(c.choice));
    EXPECT_EQ(cal.getCourseId(), c.course) << c.name;
    EXPECT_EQ(cal.getYear() ? cal.getYear()->year : 0u, c.year) << c.name;
    EXPECT_EQ(cal.getMonthId(), c.month) << c.name;
    if (!c.month) {
      EXPECT_EQ(cal.getMonth(), nullptr) << c.name;
      EXPECT_EQ(cal.getTheme(), "") << c.name;
      EXPECT_EQ(cal.getThemeDetail(), "") << c.name;
    }
    if (!c.course) {
      EXPECT_TRUE(cal.getAllMonths().empty()) << c.name;
    }
  }
  // Another member's choice is not read.
  Contract mine = contract();
  LXQVContractUtil other(mine, "U-2", saved(SavedCourseChoice{2, 2016, 3}));
  EXPECT_EQ(other.getCourseId(), 1u);
  // The installed source serves calendars made without one.
  LXQVContractUtil::setCourseChoiceSource(saved(SavedCourseChoice{2, 2016, 12}));
  Contract k = contract();
  LXQVContractUtil installed(k, "U-1");
  EXPECT_EQ(installed.getTheme(), "theme 2016/12");
  // The source is shared by the whole class; left in place it would decide the result of later
  // calendars made without one.
  LXQVContractUtil::setCourseChoiceSource(nullptr);
}

TEST(ContractCalendar, MonthsRunNewestFirstInSchoolYearOrder) {
  Contract k = contract();
  platform::ScopedTraceCapture trace;
  LXQVContractUtil cal(k, "U-1", saved(SavedCourseChoice{2, 2016, 4}));
  // Newest year first, and within a year from March back to April: 2016 gives 3, 1, 12, 4, and
  // then comes the 4 of 2015.
  auto months = cal.getAllMonths();
  EXPECT_EQ(monthIds(months), (std::vector<std::uint32_t>{3, 1, 12, 4, 4}));
  EXPECT_EQ(months[3].year, 2016u);
  EXPECT_EQ(months[4].year, 2015u);
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"sort year:2016", "sort year:2015"}));
  // The contract's own lists keep their order.
  EXPECT_EQ(k.course[1].year[0].year, 2015u);
  EXPECT_EQ(k.course[1].year[1].month[1].monthId, 12u);

  // A course change lists the new course's issues but keeps year and month.
  const Year* before = cal.getYear();
  cal.changeCurrentCourse(k.course[0]);
  EXPECT_EQ(monthIds(cal.getAllMonths()), (std::vector<std::uint32_t>{5, 4}));
  // Compared by address: course 1 has a 2016 of its own, and this shows that the year still
  // belongs to course 2.
  EXPECT_EQ(cal.getYear(), before);
  EXPECT_EQ(cal.getMonthId(), 4u);
  EXPECT_EQ(cal.getAllCourses().size(), 3u);
}

// Both helpers sort the caller's list in place, newest first, and return the newest entry, or null
// for an empty list. A caller that needs the old order must pass a copy.
TEST(ContractCalendar, LatestYearAndMonthSortTheGivenList) {
  std::vector<Month> months = year(2016, {4, 12, 1, 3}).month;
  const Month* latest = LXQVContractUtil::getLatestMonth(months);
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->monthId, 3u);
  std::vector<std::uint32_t> order;
  for (const Month& m : months) order.push_back(m.monthId);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 1, 12, 4}));

  std::vector<Year> years = {year(2015, {}), year(2016, {})};
  EXPECT_EQ(LXQVContractUtil::getLatestYear(years)->year, 2016u);
  EXPECT_EQ(years[1].year, 2015u);

  std::vector<Year> noYears;
  std::vector<Month> noMonths;
  EXPECT_EQ(LXQVContractUtil::getLatestYear(noYears), nullptr);
  EXPECT_EQ(LXQVContractUtil::getLatestMonth(noMonths), nullptr);
  // Month 0 ranks with December; March ranks last in the school year.
  EXPECT_EQ(LXQVContractUtil::schoolYearKey(0), 12u);
  EXPECT_GT(LXQVContractUtil::schoolYearKey(3), LXQVContractUtil::schoolYearKey(1));
  EXPECT_GT(LXQVContractUtil::schoolYearKey(1), LXQVContractUtil::schoolYearKey(12));
}

// When a month occurs twice the first one stored wins; the changed theme of the second tells them
// apart.
TEST(ContractCalendar, FirstOfTwoEqualMonthsIsCurrent) {
  Contract k;
  Year y = year(2016, {4, 4});
  y.month[1].theme = "second";
  k.course.push_back({1, {y}});
  LXQVContractUtil cal(k, "U-1", saved(SavedCourseChoice{1, 2016, 4}));
  EXPECT_EQ(cal.getTheme(), "theme 2016/4");
}

std::shared_ptr<SH_LessonHistory> row(const char* kind, std::uint32_t order, std::uint32_t month, const char* id) {
  auto r = std::make_shared<SH_LessonHistory>();
  r->kindName = kind;
  r->lessonOrder = order;
  r->monthId = month;
  r->id = id;
  return r;
}

// Short-term rows need two more values: the wrapper picks some kinds by lessonKind and sorts by
// trainingId before lessonOrder.
std::shared_ptr<ST_LessonHistory> strow(const char* kind, std::uint32_t lessonKind, const char* training,
                                        std::uint32_t order, std::uint32_t month, const char* id) {
  auto r = std::make_shared<ST_LessonHistory>();
  r->kindName = kind;
  r->lessonKind = lessonKind;
  r->trainingId = training;
  r->lessonOrder = order;
  r->monthId = month;
  r->id = id;
  return r;
}

template <class Rows>
std::vector<std::string> ids(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r->id);
  return out;
}

// A kind number stands for a kind name, which must match exactly: the rows with a trailing blank
// or half-width letters have order 0 and would come first if they matched. Kind 10 also filters by
// stage against monthId, while kind 6 ignores the month, as its rows of month 4 are found with
// stage 0. Matches are ordered by lessonOrder.
TEST(DoorLists, RegularWrapperPicksKindAndStage) {
  auto h = std::make_shared<StudyHistory>();
  h->lessonHistoryList = {row("語彙", 2, 1, "v2"), row("リストレ", 2, 4, "l2"), row("語彙", 1, 1, "v1"),
                          row("語彙", 1, 2, "v3"), row("リストレ", 1, 4, "l1"), row("リストレ ", 0, 4, "blank"),
                          row("ﾘｽﾄﾚ", 0, 4, "halfwidth"), row("文法", 1, 1, "g1")};
  StudyHistoryListWrapper w(h);
  struct Case {
    std::uint32_t kind, stage;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {6, 0, {"l1", "l2"}}, {10, 1, {"v1", "v2"}}, {10, 2, {"v3"}}, {10, 0, {}}, {10, 3, {}},
      {11, 1, {"g1"}},      {2, 0, {}},            {7, 0, {}},      {16, 0, {}}, {12, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(w.getLessonHistory(c.kind, c.stage)), c.ids) << c.kind << "/" << c.stage;
  EXPECT_EQ(w.getLessonHistory(6, 0)[0], h->lessonHistoryList[4]);  // the record's own row
  EXPECT_EQ(h->lessonHistoryList[0]->id, "v2");                     // the record keeps its order
  // The stage is read from the shared record at call time, whereas the rows were taken over
  // earlier: the row added below has order 0 and would head the list if it were seen.
  h->stage = 3;
  EXPECT_EQ(w.stage(), 3u);
  h->lessonHistoryList.push_back(row("文法", 0, 1, "late"));
  EXPECT_EQ(ids(w.getLessonHistory(11, 1)), (std::vector<std::string>{"g1"}));  // copied once
  EXPECT_FALSE(StudyHistoryListWrapper::getLessonKindName(12).has_value());
  EXPECT_EQ(StudyHistoryListWrapper::getLessonKindName(1), "モデトレ");
}

// Rows are ordered by trainingId and then lessonOrder, so A1 and A2 come before B1 although B1 is
// stored first. Kind 11 filters by stage as in the regular wrapper: its row of month 2 is found
// with stage 2 and not with 0. Kind 1 stays empty even though a row of that kind is in the list.
TEST(DoorLists, ShortTermWrapperOrdersTrainingsAndSpeakingParts) {
  auto h = std::make_shared<ShortTermStudyHistory>();
  h->lessonHistoryList = {
      strow("リストレ", 6, "B", 1, 0, "B1"),   strow("リストレ", 6, "A", 2, 0, "A2"),
      strow("リストレ", 6, "A", 1, 0, "A1"),   strow("リーディング", 8, "9", 1, 0, "r9"),
      strow("リーディング", 8, "10", 1, 0, "r10"), strow("リーディング", 8, "a", 1, 0, "ra"),
      strow("リーディング", 8, "Z", 1, 0, "rZ"), strow("", 13, "", 2, 0, "p2"),
      strow("応答パート", 14, "", 1, 0, "p14"), strow("", 13, "", 1, 0, "p1"),
      strow("ライティング", 9, "T2", 2, 0, "w2"), strow("ライティング", 9, "T1", 1, 0, "w1"),
      strow("文法", 11, "", 1, 2, "g"),       strow("モデトレ", 1, "", 1, 0, "speak"),
  };
  ShortTermStudyHistoryListWrapper w(h);
  struct Case {
    std::uint32_t kind, stage;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {6, 0, {"A1", "A2", "B1"}},
      {8, 0, {"r10", "r9", "rZ", "ra"}},  // text order: "10" < "9" < "Z" < "a"
      {9, 0, {"w1", "w2"}},
      {13, 0, {"p1", "p2"}},  // by lessonKind: an empty kind name still counts
      {14, 0, {"p14"}},
      {11, 2, {"g"}},
      {11, 0, {}},
      {1, 0, {}},
      {16, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(w.getLessonHistory(c.kind, c.stage)), c.ids) << c.kind;
  EXPECT_EQ(ids(w.getLessonHistory(11)), std::vector<std::string>{});  // stage left out: 0
  h->effectStage = 4;
  EXPECT_EQ(w.effectStage(), 4u);
  EXPECT_EQ(ShortTermStudyHistoryListWrapper::getLessonKindName(15), "説明パート");
  EXPECT_FALSE(ShortTermStudyHistoryListWrapper::getLessonKindName(7).has_value());
}

TEST(NumberForms, ConfidenceAndClamps) {
  struct Conf {
    double value;
    const char* text;
  };
  // Numbers are written with the fewest digits that read back to the same value. The change to
  // exponent form lies between 0.000001 and 1e-7. Not-a-number and infinity become -1.
  const Conf confidences[] = {
      {0.85, "0.85"}, {1, "1"}, {-1, "-1"}, {1e-7, "1e-7"}, {0, "0"}, {0.5, "0.5"},
      {0.000001, "0.000001"}, {0.1 + 0.2, "0.30000000000000004"}, {2.5e-8, "2.5e-8"},
      {std::nan(""), "-1"}, {std::numeric_limits<double>::infinity(), "-1"},
  };
  for (const Conf& c : confidences) EXPECT_EQ(formatConfidence(c.value), c.text) << c.text;

  struct Clamp {
    double value;
    std::uint32_t expected;
  };
  // Fractions are cut toward zero, negatives and not-a-number give 0, and values too large stop at
  // 4294967295, as 1e12 does. This differs from the reply reader, where -1 wraps to that same
  // maximum.
  const Clamp clamps[] = {
      {std::nan(""), 0}, {-1, 0}, {-0.5, 0}, {2.9, 2}, {0, 0}, {12.0, 12}, {1e12, 4294967295u},
      {-std::numeric_limits<double>::infinity(), 0},
  };
  for (const Clamp& c : clamps) EXPECT_EQ(clampToUnsigned(c.value), c.expected) << c.value;

  struct Name {
    std::uint32_t id;
    const char* name;
  };
  // Ids without a name, here 0, 5, 6 and the largest 32-bit value, give the text "ERROR" and not
  // an exception or an empty text.
  const Name names[] = {{0, "ERROR"}, {1, "Rookie"}, {4, "Advanced"}, {5, "ERROR"}, {6, "ERROR"}, {4294967295u, "ERROR"}};
  for (const Name& n : names) EXPECT_EQ(courseName(n.id), n.name) << n.id;
}

}  // namespace
