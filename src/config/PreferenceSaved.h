#pragma once
// The member's saved settings: defaults merged with the stored file, written whole at once on
// every change. Device-wide until a member's unique id is given. A change that cannot be written
// (a full or read-only disk) stays in memory marked unsaved and is written again with the next
// change, before a switch of member and at the end; the first such failure of a run is told to
// the user.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/LessonResults.h"
#include "config/SoundVolumeTarget.h"
#include "platform/core/Value.h"

namespace lexoria {

class PreferenceSaved {
public:
  static constexpr const char* PREFERENCE_SAVE_FILE = "PreferenceSaved";

  static constexpr const char* SAVE_FAILED_MESSAGE =
      "設定を保存できませんでした。\n\n端末の空き容量をお確かめください。";

  PreferenceSaved();
  ~PreferenceSaved();  // writes an unsaved change
  PreferenceSaved(const PreferenceSaved&) = delete;
  PreferenceSaved& operator=(const PreferenceSaved&) = delete;

  double soundVolume() const { return number("soundVolume"); }
  platform::FileResult setSoundVolume(double v) { return set("soundVolume", v); }
  double bgmVolume() const { return number("bgmVolume"); }
  platform::FileResult setBgmVolume(double v) { return set("bgmVolume", v); }
  double recordingLevel() const { return number("recordingLevel"); }
  platform::FileResult setRecordingLevel(double v) { return set("recordingLevel", v); }
  double recordingLevelConfidence() const { return number("recordingLevelConfidence"); }
  platform::FileResult setRecordingLevelConfidence(double v) { return set("recordingLevelConfidence", v); }
  double studyTime() const { return number("studyTime"); }
  platform::FileResult setStudyTime(double v) { return set("studyTime", v); }
  bool captioned() const;
  platform::FileResult setCaptioned(bool v) { return set("captioned", v); }

  // Switches to the member's file (the device-wide one without an id), loads it over the
  // defaults and applies the volumes to the sound service.
  void loadUserPreference(const std::optional<std::string>& uniqueId = std::nullopt);
  // Back to the defaults; the file is gone until the next change.
  void initialize();

  // Writes the settings when a change has not reached the file yet; the failure, if any.
  platform::FileResult flush();
  bool unsaved() const { return unsaved_; }
  // How the user hears, once per run, that settings could not be saved (the message above).
  static void setSaveFailureNotice(std::function<void(const std::string& message)> notice);
  static void forTest_resetNotice();

  const platform::Value& data() const { return data_; }
  static platform::Value defaults();
  const LessonResults& fileManager() const { return *fileManager_; }

  // The sound service that receives the volumes on every load; none until it exists.
  static void setSoundVolumeTarget(std::weak_ptr<SoundVolumeTarget> target);

private:
  double number(const char* key) const;
  platform::FileResult set(const char* key, platform::Value v);

  std::unique_ptr<LessonResults> fileManager_;
  platform::Value data_;
  bool unsaved_ = false;
};

}  // namespace lexoria
