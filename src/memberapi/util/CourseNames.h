#pragma once
// Course names by course id.
#include <cstdint>
#include <string>

namespace lexoria {

// The name of COURSE_NAMES for the id; "ERROR" for an id without an entry (0, 5, 6, ...).
const std::string& courseName(std::uint32_t courseId);

}  // namespace lexoria
