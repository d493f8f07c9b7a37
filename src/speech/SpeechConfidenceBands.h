#pragma once
// The confidence bands in force for the member's current course, read from the cached member
// summaries of the member-server client and the member's stored current course. A test or the
// developer client may give its own source.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "memberapi/definitions/ShortTermSummary.h"
#include "memberapi/definitions/Summary.h"
#include "platform/core/Value.h"

namespace lexoria {

class SpeechConfidenceBands {
public:
  struct Source {
    std::function<std::shared_ptr<const Summary>()> summary;
    std::function<std::shared_ptr<const ShortTermSummary>()> shortTermSummary;
    // The courseId of the member's stored current course; none when no course is stored.
    std::function<std::optional<std::uint32_t>()> currentCourseId;
  };
  // Empty functions read the member-server client and the local records.
  static void setSource(Source source);

  // The rangeList of the first entry of the current course; none without one.
  static std::optional<std::vector<SM_Range>> regular();
  static std::optional<std::vector<SM_Range>> shortTerm();

  // The "courseId" of stored course information; none when it is missing, negative or beyond
  // 32 bits (the file is outside input), its fraction cut otherwise.
  static std::optional<std::uint32_t> courseIdOf(const platform::Value& courseInfo);

  // The first entry of that course in list order.
  static std::optional<std::vector<SM_Range>> forCourse(const std::vector<Confidence>& list,
                                                        std::optional<std::uint32_t> courseId);
};

}  // namespace lexoria
