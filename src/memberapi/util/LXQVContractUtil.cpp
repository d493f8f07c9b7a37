/*
 * Resolves a member's current course, year and issue to pointers into the caller's contract,
 * without copying the records. Construction tries the saved choice first and turns to the
 * contract's own current ids when any part of that choice is not found. The getters then read the
 * pointers set there, and the month list is built from the current course on each call. The
 * two-argument constructor uses one process-wide source, so that must be installed before such an
 * object is made.
 */
#include "memberapi/util/LXQVContractUtil.h"

#include <algorithm>

#include "platform/core/Trace.h"

namespace lexoria {

namespace {

// Created on first call, so it can be used during static initialization too; it stays empty until
// a source is installed.
CourseChoiceSource& installedSource() {
  static CourseChoiceSource source;
  return source;
}

// The first match wins, and the pointer stays valid only while the contract's lists are not
// changed.
const Course* findCourse(const Contract& c, std::uint32_t id) {
  for (const Course& course : c.course)
    if (course.courseId == id) return &course;
  return nullptr;
}

const Year* findYear(const Course& c, std::uint32_t year) {
  for (const Year& y : c.year)
    if (y.year == year) return &y;
  return nullptr;
}

const Month* findMonth(const Year& y, std::uint32_t id) {
  for (const Month& m : y.month)
    if (m.monthId == id) return &m;
  return nullptr;
}

}  // namespace

void LXQVContractUtil::setCourseChoiceSource(CourseChoiceSource source) { installedSource() = std::move(source); }
bool LXQVContractUtil::hasCourseChoiceSource() { return static_cast<bool>(installedSource()); }

LXQVContractUtil::LXQVContractUtil(const Contract& contract, const std::string& uniqueId)
    : LXQVContractUtil(contract, uniqueId, installedSource()) {}

LXQVContractUtil::LXQVContractUtil(const Contract& contract, const std::string& uniqueId,
                                   const CourseChoiceSource& source)
    : contract_(contract) {
  // A partly matched choice also counts as failed: with course and year found but not the month,
  // the contract's ids then overwrite whatever they resolve.
  if (!initFromLessonResults(uniqueId, source)) initFromContract();
}

bool LXQVContractUtil::initFromLessonResults(const std::string& uniqueId, const CourseChoiceSource& source) {
  // Calling an empty std::function throws, so a missing source is treated like a member without a
  // saved choice.
  std::optional<SavedCourseChoice> saved = source ? source(uniqueId) : std::nullopt;
  if (!saved) return false;
  const Course* course = findCourse(contract_, saved->courseId);
  if (!course) return false;
  currentCourse_ = course;
  const Year* year = findYear(*course, saved->year);
  if (!year) return false;
  currentYear_ = year;
  const Month* month = findMonth(*year, saved->month);
  if (!month) return false;
  currentMonth_ = month;
  return true;
}

void LXQVContractUtil::initFromContract() {
  const Course* course = findCourse(contract_, contract_.currentCourseId);
  if (!course) return;
  currentCourse_ = course;
  const Year* year = findYear(*course, contract_.latestYear);
  if (!year) return;
  currentYear_ = year;
  const Month* month = findMonth(*year, contract_.latestMonthId);
  if (month) currentMonth_ = month;
}

std::uint32_t LXQVContractUtil::getCourseId() const { return currentCourse_ ? currentCourse_->courseId : 0; }
std::uint32_t LXQVContractUtil::getMonthId() const { return currentMonth_ ? currentMonth_->monthId : 0; }
std::string LXQVContractUtil::getTheme() const { return currentMonth_ ? currentMonth_->theme : std::string(); }
std::string LXQVContractUtil::getThemeDetail() const {
  return currentMonth_ ? currentMonth_->themeDetail : std::string();
}

std::vector<LXQVContractUtil::MonthOfYear> LXQVContractUtil::getAllMonths() const {
  std::vector<MonthOfYear> out;
  if (!currentCourse_) return out;
  std::vector<const Year*> years;
  for (const Year& y : currentCourse_->year) years.push_back(&y);
  // Sorts pointers, because the contract is const and must keep its own order.
  std::stable_sort(years.begin(), years.end(), [](const Year* a, const Year* b) { return a->year > b->year; });
  for (const Year* y : years) {
    platform::trace("sort year:" + std::to_string(y->year));
    std::vector<const Month*> months;
    for (const Month& m : y->month) months.push_back(&m);
    std::stable_sort(months.begin(), months.end(), [](const Month* a, const Month* b) {
      // Month ids 4, 12, 1 and 3 rank as 4, 12, 13 and 15, so they are listed as 3, 1, 12, 4.
      return schoolYearKey(a->monthId) > schoolYearKey(b->monthId);
    });
    for (const Month* m : months) out.push_back({m, y->year});
  }
  return out;
}

std::vector<const Course*> LXQVContractUtil::getAllCourses() const {
  std::vector<const Course*> out;
  for (const Course& c : contract_.course) out.push_back(&c);
  return out;
}

// This moves the Year objects themselves, so pointers taken into the list earlier may afterwards
// show another year.
const Year* LXQVContractUtil::getLatestYear(std::vector<Year>& years) {
  std::stable_sort(years.begin(), years.end(), [](const Year& a, const Year& b) { return a.year > b.year; });
  return years.empty() ? nullptr : &years.front();
}

const Month* LXQVContractUtil::getLatestMonth(std::vector<Month>& months) {
  std::stable_sort(months.begin(), months.end(), [](const Month& a, const Month& b) {
    return schoolYearKey(a.monthId) > schoolYearKey(b.monthId);
  });
  return months.empty() ? nullptr : &months.front();
}

}  // namespace lexoria
