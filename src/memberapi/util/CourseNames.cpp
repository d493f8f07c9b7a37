/*
 * Looks a course name up by bounds-checked index, falling back to the table's first entry.
 */
#include "memberapi/util/CourseNames.h"

#include "memberapi/LXQVApiUtils.h"

namespace lexoria {

const std::string& courseName(std::uint32_t courseId) {
  const auto& names = LXQVApiUtils::COURSE_NAMES;
  return courseId < names.size() ? names[courseId] : names.front();
}

}  // namespace lexoria
