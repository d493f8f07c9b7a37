/*
 * Keeps a word's text, confidence and times together with its optional syllables. Copying a token
 * copies the list but not the syllable records, which both copies then share.
 */
#pragma once
// One recognised word.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "speech/sonarik/result/Syllable.h"

namespace lexoria::sonarik {

class Token {
public:
  const std::string& written() const { return written_; }
  void written(std::string v) { written_ = std::move(v); }
  double confidence() const { return confidence_; }
  void confidence(double v) { confidence_ = v; }
  std::int32_t startTime() const { return startTime_; }
  void startTime(std::int32_t v) { startTime_ = v; }
  std::int32_t endTime() const { return endTime_; }
  void endTime(std::int32_t v) { endTime_ = v; }
  // None unless the reply carried prosody.
  const std::optional<SyllableList>& syllables() const { return syllables_; }
  // An empty list is not the same as none: it still counts as present.
  void syllables(std::optional<SyllableList> v) { syllables_ = std::move(v); }

private:
  std::string written_;
  // NaN until set, so a missing confidence cannot pass for a real 0.
  double confidence_ = std::numeric_limits<double>::quiet_NaN();
  std::int32_t startTime_ = 0;
  std::int32_t endTime_ = 0;
  std::optional<SyllableList> syllables_;
};

}  // namespace lexoria::sonarik
