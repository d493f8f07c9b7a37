#pragma once
// The member's current course, year and issue of the regular course, from the member's saved
// course choice and otherwise from the contract. It refers into the contract it was made from,
// which must outlive it; it is made where needed and dropped after use.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "memberapi/definitions/Summary.h"

namespace lexoria {

// The saved course choice ("qvapp_current_course_info"): course id, year and month id.
struct SavedCourseChoice {
  std::uint32_t courseId = 0;
  std::uint32_t year = 0;
  std::uint32_t month = 0;
};

// Reads a member's saved course choice; none when there is none. The application installs one
// that reads the local records.
using CourseChoiceSource = std::function<std::optional<SavedCourseChoice>(const std::string& uniqueId)>;

class LXQVContractUtil {
public:
  struct MonthOfYear {
    const Month* month = nullptr;
    std::uint32_t year = 0;
  };

  LXQVContractUtil(const Contract& contract, const std::string& uniqueId);
  LXQVContractUtil(const Contract& contract, const std::string& uniqueId, const CourseChoiceSource& source);
  // It refers into the contract: a temporary one would be gone before the first question.
  LXQVContractUtil(Contract&&, const std::string&) = delete;
  LXQVContractUtil(Contract&&, const std::string&, const CourseChoiceSource&) = delete;

  static void setCourseChoiceSource(CourseChoiceSource source);
  static bool hasCourseChoiceSource();

  // Without a current course or month these give 0 or "" and getAllMonths an empty list.
  std::uint32_t getCourseId() const;
  const Year* getYear() const { return currentYear_; }
  const Month* getMonth() const { return currentMonth_; }
  std::uint32_t getMonthId() const;
  std::string getTheme() const;
  std::string getThemeDetail() const;
  // Every issue of the current course, newest first.
  std::vector<MonthOfYear> getAllMonths() const;
  std::vector<const Course*> getAllCourses() const;
  // The year and month stay as they are.
  void changeCurrentCourse(const Course& course) { currentCourse_ = &course; }

  // Sort the caller's list in place, newest first, and return its first element (null for an
  // empty list).
  static const Year* getLatestYear(std::vector<Year>& years);
  static const Month* getLatestMonth(std::vector<Month>& months);
  // The school-year rank of a month id: April lowest, March highest (1 to 3 and 0 count 12 more).
  static std::uint32_t schoolYearKey(std::uint32_t monthId) { return monthId <= 3 ? monthId + 12 : monthId; }

protected:
  // Each step that finds its record sets it; a failing step leaves what earlier steps set.
  bool initFromLessonResults(const std::string& uniqueId, const CourseChoiceSource& source);
  void initFromContract();

private:
  const Contract& contract_;
  const Course* currentCourse_ = nullptr;
  const Year* currentYear_ = nullptr;
  const Month* currentMonth_ = nullptr;
};

}  // namespace lexoria
