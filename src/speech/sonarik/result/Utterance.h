/*
 * Gathers the parts of a recognition result in one value object without computing or checking
 * them. Its lists are optional, which keeps an absent list apart from an empty one. Copying an
 * utterance duplicates its words, tags and errors, but the syllable records stay shared between
 * the copies.
 */
#pragma once
// An accepted recognition: the words, their tags, the rule, the prosody and the detected
// pronunciation errors.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "speech/sonarik/errortracer/ErrorTracer_Error.h"
#include "speech/sonarik/result/Syllable.h"
#include "speech/sonarik/result/Token.h"

namespace lexoria::sonarik {

class Utterance {
public:
  std::int32_t startTime() const { return startTime_; }
  void startTime(std::int32_t v) { startTime_ = v; }
  std::int32_t endTime() const { return endTime_; }
  void endTime(std::int32_t v) { endTime_ = v; }
  double confidence() const { return confidence_; }
  void confidence(double v) { confidence_ = v; }
  // Kept separately from confidence; neither is derived from the other here, nor updated when the
  // tokens change.
  double confidenceByWords() const { return confidenceByWords_; }
  void confidenceByWords(double v) { confidenceByWords_ = v; }
  const std::optional<std::vector<Token>>& tokens() const { return tokens_; }
  void tokens(std::optional<std::vector<Token>> v) { tokens_ = std::move(v); }
  // The syllables of the whole utterance in one list, beside the lists held by the single tokens.
  const std::optional<SyllableList>& syllables() const { return syllables_; }
  void syllables(std::optional<SyllableList> v) { syllables_ = std::move(v); }
  const std::string& ruleName() const { return ruleName_; }
  void ruleName(std::string v) { ruleName_ = std::move(v); }
  const std::optional<std::vector<std::string>>& tags() const { return tags_; }
  void tags(std::optional<std::vector<std::string>> v) { tags_ = std::move(v); }
  // ErrorTracer::evaluate gives the same type: none for an unreadable section, an empty list when
  // no known error was found. Check for a value before reading the list.
  const std::optional<std::vector<ErrorTracer_Error>>& errorTracer_errors() const { return errorTracer_errors_; }
  void errorTracer_errors(std::optional<std::vector<ErrorTracer_Error>> v) { errorTracer_errors_ = std::move(v); }

private:
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::int32_t startTime_ = 0;
  std::int32_t endTime_ = 0;
  // Both confidences start as NaN, which fails every ordered comparison, so a threshold test on an
  // unset one is false.
  double confidence_ = kNaN;
  double confidenceByWords_ = kNaN;
  std::optional<std::vector<Token>> tokens_;
  std::optional<SyllableList> syllables_;
  std::string ruleName_;
  std::optional<std::vector<std::string>> tags_;
  std::optional<std::vector<ErrorTracer_Error>> errorTracer_errors_;
};

}  // namespace lexoria::sonarik
