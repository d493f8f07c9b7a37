/*
 * Plays the member server for a fixed member whose login counts as done. The registered factory
 * builds the client on request, and its constructor caches the canned summary and stores the
 * matching course, year and month as the current course record. The overridden posts report
 * success without sending anything.
 */
#include "benches/TestDummyLXQVServerAPIClient.h"

#include <algorithm>

#include "benches/SceneTest.h"
#include "config/LessonResults.h"
#include "memberapi/util/CourseNames.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "platform/core/Trace.h"

namespace lexoria {

namespace {
constexpr const char* TAG = "[TestDummyLXQVServerAPIClient] ";
}

void TestDummyLXQVServerAPIClient::registerFactory() {
  LXQVServerAPIClient::setDummyClientFactory([]() -> std::unique_ptr<LXQVServerAPIClient> {
    // getInstance asks only with both switches on; the deployment's debug is checked again here.
    if (!SceneTest::available()) return nullptr;
    return std::make_unique<TestDummyLXQVServerAPIClient>();
  });
}

Summary TestDummyLXQVServerAPIClient::cannedSummary() {
  Summary s;
  s.nickName = "niiickname";
  Confidence bands;
  bands.courseId = 1;
  bands.rangeList = {{4, 0.7, 1}, {3, 0.5, 0.7}, {2, 0.3, 0.5}, {1, 0, 0.3}};
  s.confidence.push_back(bands);
  s.contract.currentCourseId = 1;
  s.contract.latestYear = 2016;
  s.contract.latestMonthId = 3;
  Year year;
  year.year = 2016;
  year.month = {Month{3, "test theme.", "test theme detail."}, Month{}};
  Course course;
  course.courseId = 1;
  course.year.push_back(year);
  s.contract.course.push_back(course);
  return s;
}

TestDummyLXQVServerAPIClient::TestDummyLXQVServerAPIClient() {
  unique_id(UNIQUE_ID);
  auto summary = std::make_shared<Summary>(cannedSummary());
  // This sorts the summary's courses in place, so it runs before the summary becomes the cached
  // one.
  afterLogin(*summary);
  cachedSummary = summary;
  platform::trace(std::string(TAG) + "I'm dummy.");
}

void TestDummyLXQVServerAPIClient::afterLogin(Summary& summary) {
  // The old record goes first: if the summary turns out to have no course, year or month, the
  // early returns below leave no record instead of a stale one.
  LessonResults::removeCurrentCourseInfo(std::string(UNIQUE_ID));
  auto& courses = summary.contract.course;
  // Highest course id first, so the front is the newest course. Courses with equal ids keep their
  // given order.
  std::stable_sort(courses.begin(), courses.end(),
                   [](const Course& a, const Course& b) { return a.courseId > b.courseId; });
  if (courses.empty()) return;
  Course& course = courses.front();
  const Year* year = LXQVContractUtil::getLatestYear(course.year);
  if (!year) return;
  const Month* month = LXQVContractUtil::getLatestMonth(course.year.front().month);
  if (!month) return;
  platform::trace("初期化後のコース情報:" + courseName(course.courseId) + " " + std::to_string(year->year) + " / " +
                  std::to_string(month->monthId));
  LessonResults::updateCurrentCourseInfo(std::string(UNIQUE_ID), course.courseId, year->year, month->monthId);
}

// Claims to be online whatever the state of the network.
bool TestDummyLXQVServerAPIClient::isOffline() const {
  platform::trace(std::string(TAG) + "offline check skipped.");
  return false;
}

void TestDummyLXQVServerAPIClient::postLessionList(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                   std::shared_ptr<const LessonInfo>, MessageCallback callback) {
  platform::trace(std::string(TAG) + "postLessionList skipped.");
  // The callback runs before this method returns, so callers must have their own state ready
  // before they post.
  if (callback) callback(true, RESULTCODE_SUCCESS, std::nullopt);
}

void TestDummyLXQVServerAPIClient::postCheckTest(std::uint32_t, std::uint32_t, std::uint32_t,
                                                 std::shared_ptr<const CheckTest>, MessageCallback callback) {
  platform::trace(std::string(TAG) + "postCheckTest skipped.");
  if (callback) callback(true, RESULTCODE_SUCCESS, std::nullopt);
}

}  // namespace lexoria
