/*
 * Holds one result of ErrorTracer::evaluate, which fills in every field; the class itself checks
 * and computes nothing.
 */
#pragma once
// One pronunciation error detected in a recognised utterance.
#include <cstdint>
#include <limits>
#include <string>

namespace lexoria::sonarik {

class ErrorTracer_Error {
public:
  const std::string& errorId() const { return errorId_; }
  void errorId(std::string v) { errorId_ = std::move(v); }
  const std::string& explanation() const { return explanation_; }
  void explanation(std::string v) { explanation_ = std::move(v); }
  double evaluation() const { return evaluation_; }
  // Derived from the score and the type's range by the caller. Changing the score afterwards does
  // not update it.
  void evaluation(double v) { evaluation_ = v; }
  std::int32_t startTime() const { return startTime_; }
  void startTime(std::int32_t v) { startTime_ = v; }
  std::int32_t endTime() const { return endTime_; }
  void endTime(std::int32_t v) { endTime_ = v; }
  std::int32_t wordIndex() const { return wordIndex_; }
  void wordIndex(std::int32_t v) { wordIndex_ = v; }
  std::int32_t phonemeIndex() const { return phonemeIndex_; }
  void phonemeIndex(std::int32_t v) { phonemeIndex_ = v; }
  double score() const { return score_; }
  void score(double v) { score_ = v; }

private:
  std::string errorId_;
  std::string explanation_;
  // NaN marks a value not yet set, and it remains NaN when the score itself is NaN.
  double evaluation_ = std::numeric_limits<double>::quiet_NaN();
  // The times and indexes have no such marker: an unset 0 looks the same as a real 0.
  std::int32_t startTime_ = 0;
  std::int32_t endTime_ = 0;
  std::int32_t wordIndex_ = 0;
  std::int32_t phonemeIndex_ = 0;
  double score_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace lexoria::sonarik
