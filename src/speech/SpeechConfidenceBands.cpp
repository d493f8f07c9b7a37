/*
 * Finds the rating bands of a member's course inside a cached summary. Both public lookups pass a
 * getter to one shared helper, which fetches the summary, determines the course id and picks the
 * matching entry, with exceptions along the way turned into "no bands". Each function of the
 * installed source overrides its own default separately, so a test may replace the course id
 * alone.
 */
#include "speech/SpeechConfidenceBands.h"

#include <exception>

#include "config/LessonResults.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"

namespace lexoria {

namespace {
SpeechConfidenceBands::Source& source() {
  static SpeechConfidenceBands::Source s;
  return s;
}

std::optional<std::uint32_t> storedCourseId() {
  const auto& id = LXQVServerAPIClient::getInstance().unique_id();
  return SpeechConfidenceBands::courseIdOf(
      LessonResults::getCurrentCourseInfo(id.empty() ? std::nullopt : std::optional(id)));
}

// Any failure to read the member data counts as no entry.
template <class F>
auto guarded(const F& f) -> decltype(f()) {
  // The empty braces become an empty optional here, so a caller can't tell a failed read from a
  // course without bands; only the trace shows the difference.
  try {
    return f();
  } catch (const std::exception& e) {
    platform::trace(std::string("[SpeakingJudgeUtil] no confidence bands: ") + e.what());
    return {};
  }
}
}  // namespace

void SpeechConfidenceBands::setSource(Source s) { source() = std::move(s); }

std::optional<std::uint32_t> SpeechConfidenceBands::courseIdOf(const platform::Value& courseInfo) {
  const auto& course = courseInfo["courseId"];
  const double n = course.isNumber() ? course.asNumber() : -1;
  // Must come before the cast, since converting a double outside the 32-bit range is undefined. A
  // non-number arrives as -1 and is refused; 12.9 passes and becomes 12.
  if (!(n >= 0 && n < 4294967296.0)) return std::nullopt;  // NaN too
  return static_cast<std::uint32_t>(n);
}

std::optional<std::vector<SM_Range>> SpeechConfidenceBands::forCourse(const std::vector<Confidence>& list,
                                                                      std::optional<std::uint32_t> courseId) {
  if (!courseId) return std::nullopt;
  for (const auto& c : list)
    if (c.courseId == *courseId) return c.rangeList;
  return std::nullopt;
}

namespace {
// The bands of the current course in a summary that `get` gives (none without a summary).
template <class Get>
std::optional<std::vector<SM_Range>> bandsOf(const Get& get) {
  return guarded([&]() -> std::optional<std::vector<SM_Range>> {
    auto summary = get();
    // Leaving here also skips the course lookup, which has no use without a summary.
    if (!summary) return std::nullopt;
    const auto& s = source();
    return SpeechConfidenceBands::forCourse(summary->confidence, s.currentCourseId ? s.currentCourseId() : storedCourseId());
  });
}
}  // namespace

std::optional<std::vector<SM_Range>> SpeechConfidenceBands::regular() {
  return bandsOf([] { return source().summary ? source().summary() : LXQVServerAPIClient::getInstance().summary(); });
}

std::optional<std::vector<SM_Range>> SpeechConfidenceBands::shortTerm() {
  return bandsOf([] {
    return source().shortTermSummary ? source().shortTermSummary() : LXQVServerAPIClient::getInstance().shortTermSummary();
  });
}

}  // namespace lexoria
