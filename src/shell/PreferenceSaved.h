#pragma once
// The member's saved settings: defaults merged with the stored file, written whole at once on
// every change. Device-wide until a member's unique id is given.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "shell/LessonResults.h"
#include "shell/SoundVolumeTarget.h"

namespace lexoria {

class PreferenceSaved {
public:
  static constexpr const char* PREFERENCE_SAVE_FILE = "PreferenceSaved";

  PreferenceSaved();

  double soundVolume() const { return number("soundVolume"); }
  void setSoundVolume(double v) { set("soundVolume", v); }
  double bgmVolume() const { return number("bgmVolume"); }
  void setBgmVolume(double v) { set("bgmVolume", v); }
  double recordingLevel() const { return number("recordingLevel"); }
  void setRecordingLevel(double v) { set("recordingLevel", v); }
  double recordingLevelConfidence() const { return number("recordingLevelConfidence"); }
  void setRecordingLevelConfidence(double v) { set("recordingLevelConfidence", v); }
  double studyTime() const { return number("studyTime"); }
  void setStudyTime(double v) { set("studyTime", v); }
  bool captioned() const;
  void setCaptioned(bool v) { set("captioned", v); }

  // Switches to the member's file (the device-wide one without an id), loads it over the
  // defaults and applies the volumes to the sound service.
  void loadUserPreference(const std::optional<std::string>& uniqueId = std::nullopt);
  // Back to the defaults; the file is gone until the next change.
  void initialize();

  const platform::Value& data() const { return data_; }
  static platform::Value defaults();
  const LessonResults& fileManager() const { return *fileManager_; }

  // The sound service that receives the volumes on every load; none until it exists.
  static void setSoundVolumeTarget(std::weak_ptr<SoundVolumeTarget> target);

private:
  double number(const char* key) const;
  void set(const char* key, platform::Value v);

  std::unique_ptr<LessonResults> fileManager_;
  platform::Value data_;
};

}  // namespace lexoria
