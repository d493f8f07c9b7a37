#pragma once
// One lesson of a course month's content list ("lesson/get").
#include <cstdint>
#include <optional>
#include <string>

namespace lexoria {

struct ContentInfo {
  std::string id;    // contentsId
  std::string type;  // initial
  std::uint32_t kind = 0;
  std::string name;
  std::uint32_t genericId = 0;  // not in the reply
  std::string url;
  std::optional<double> date;  // ms since the epoch
  std::string cookie;
  std::uint32_t clearLessonNum = 0;  // not in the reply
  std::uint32_t clearState = 0;      // not in the reply
  std::uint32_t achievementLevel = 0;
  std::uint32_t lessonKind = 1;  // a parsed entry without the element has 0
  std::uint32_t lessonOrder = 0;
};

}  // namespace lexoria
