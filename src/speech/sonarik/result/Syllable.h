/*
 * Stores the timing, power, pitch and prosody scores of a syllable as plain values. Each setter
 * changes its own field only, so whoever fills the record has to keep related values consistent.
 * Records are passed around in lists of shared pointers, so a change made through one list shows
 * in every other list holding the same record.
 */
#pragma once
// The prosody of one recognised syllable.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace lexoria::sonarik {

class Syllable {
public:
  const std::string& vowel() const { return vowel_; }
  void vowel(std::string v) { vowel_ = std::move(v); }
  std::int32_t startTime() const { return startTime_; }
  void startTime(std::int32_t v) { startTime_ = v; }
  std::int32_t endTime() const { return endTime_; }
  void endTime(std::int32_t v) { endTime_ = v; }
  // The vowel has its own time span beside that of the whole syllable; nothing here checks that it
  // lies inside.
  std::int32_t vowelStartTime() const { return vowelStartTime_; }
  void vowelStartTime(std::int32_t v) { vowelStartTime_ = v; }
  std::int32_t vowelEndTime() const { return vowelEndTime_; }
  void vowelEndTime(std::int32_t v) { vowelEndTime_ = v; }
  std::int32_t vowelPower() const { return vowelPower_; }
  void vowelPower(std::int32_t v) { vowelPower_ = v; }
  double vowelPitch() const { return vowelPitch_; }
  void vowelPitch(double v) { vowelPitch_ = v; }
  double vowelPitchBeginning() const { return vowelPitchBeginning_; }
  void vowelPitchBeginning(double v) { vowelPitchBeginning_ = v; }
  double vowelPitchEnding() const { return vowelPitchEnding_; }
  void vowelPitchEnding(double v) { vowelPitchEnding_ = v; }
  // Stored as given, not worked out from the beginning and ending pitch.
  double vowelPitchGradient() const { return vowelPitchGradient_; }
  void vowelPitchGradient(double v) { vowelPitchGradient_ = v; }
  double prosodyScore() const { return prosodyScore_; }
  void prosodyScore(double v) { prosodyScore_ = v; }
  double prosodyScoreDeviation() const { return prosodyScoreDeviation_; }
  void prosodyScoreDeviation(double v) { prosodyScoreDeviation_ = v; }
  // A second gradient, kept apart from vowelPitchGradient; setting either leaves the other alone.
  double vowelPitchGradientByEndPoints() const { return vowelPitchGradientByEndPoints_; }
  void vowelPitchGradientByEndPoints(double v) { vowelPitchGradientByEndPoints_ = v; }

private:
  // Marks a measurement as not set. NaN compares unequal even to itself, so test for it with
  // std::isnan.
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::string vowel_;
  std::int32_t startTime_ = 0;
  std::int32_t endTime_ = 0;
  std::int32_t vowelStartTime_ = 0;
  std::int32_t vowelEndTime_ = 0;
  // Being an integer it cannot hold NaN, so an unset power reads as 0.
  std::int32_t vowelPower_ = 0;
  double vowelPitch_ = kNaN;
  double vowelPitchBeginning_ = kNaN;
  double vowelPitchEnding_ = kNaN;
  double vowelPitchGradient_ = kNaN;
  double prosodyScore_ = kNaN;
  double prosodyScoreDeviation_ = kNaN;
  double vowelPitchGradientByEndPoints_ = kNaN;
};

// A word's list and the utterance's list share their syllable records.
using SyllableList = std::vector<std::shared_ptr<Syllable>>;

}  // namespace lexoria::sonarik
