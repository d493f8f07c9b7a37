/*
 * Holds one member's settings in memory as a single object and writes it whole to that member's
 * record on each change. A load lays the stored keys over the defaults and passes the volumes to
 * the sound service; a setter changes memory first, then flushes, and a flag tells whether the
 * file is behind. The sound target and failure notice are shared by all instances.
 */
#include "config/PreferenceSaved.h"

#include "platform/core/Trace.h"

namespace lexoria {
namespace {

// Held weakly so that the settings do not keep the sound service alive.
std::weak_ptr<SoundVolumeTarget>& volumeTarget() {
  static std::weak_ptr<SoundVolumeTarget> target;
  return target;
}

struct Notice {
  std::function<void(const std::string&)> show;
  bool told = false;
};
Notice& notice() {
  static Notice n;
  return n;
}

}  // namespace

void PreferenceSaved::setSoundVolumeTarget(std::weak_ptr<SoundVolumeTarget> target) { volumeTarget() = std::move(target); }

// Every numeric setting needs an entry here, since number() falls back to it.
platform::Value PreferenceSaved::defaults() {
  platform::Value d = platform::Value::object();
  d.set("soundVolume", 1.0);
  d.set("bgmVolume", 1.0);
  d.set("recordingLevel", 0.5);
  d.set("recordingLevelConfidence", 0.0);
  d.set("studyTime", 0.0);
  d.set("captioned", false);
  return d;
}

void PreferenceSaved::setSaveFailureNotice(std::function<void(const std::string&)> show) {
  notice().show = std::move(show);
}

void PreferenceSaved::forTest_resetNotice() { notice() = Notice(); }

PreferenceSaved::PreferenceSaved() { loadUserPreference(); }

PreferenceSaved::~PreferenceSaved() {
  // An exception leaving a destructor would end the program, so it is traced instead.
  try {
    flush();
  } catch (const std::exception& e) {
    platform::trace(std::string("[PreferenceSaved] ") + e.what());
  }
}

platform::FileResult PreferenceSaved::flush() {
  if (!unsaved_ || !fileManager_) return {};
  platform::FileResult r = fileManager_->write(data_);
  if (r) {
    unsaved_ = false;
    return r;
  }
  platform::trace("[PreferenceSaved] error: the settings could not be saved and stay unsaved: " + r.error);
  Notice& n = notice();
  if (!n.told) {
    // Set before the call, so a further failure while the message is showing does not show it
    // again.
    n.told = true;
    if (n.show) n.show(SAVE_FAILED_MESSAGE);
  }
  return r;
}

void PreferenceSaved::loadUserPreference(const std::optional<std::string>& uniqueId) {
  flush();  // an unsaved change belongs to the member being left
  // An invalid id throws here, before any member is replaced, so the current settings stay in use.
  auto file = std::make_unique<LessonResults>(PREFERENCE_SAVE_FILE, uniqueId);
  platform::Value merged = defaults();
  if (file->existsData()) {
    platform::Value stored = file->load();
    if (stored.isObject())
      for (const auto& [k, v] : stored.obj()) merged.set(k, v);
  }
  fileManager_ = std::move(file);
  data_ = std::move(merged);
  unsaved_ = false;
  if (auto sound = volumeTarget().lock()) {
    sound->setSEVolume(soundVolume());
    sound->setSpeechVolume(soundVolume());
    sound->setBGMVolume(bgmVolume());
  }
}

void PreferenceSaved::initialize() {
  data_ = defaults();
  // Clearing the flag keeps a later flush, including the destructor's, from recreating the removed
  // file.
  unsaved_ = false;
  fileManager_->remove();
}

double PreferenceSaved::number(const char* key) const {
  // A stored value of the wrong kind reads as the default rather than as garbage.
  const platform::Value& v = data_[key];
  return v.isNumber() ? v.asNumber() : defaults()[key].asNumber();
}

bool PreferenceSaved::captioned() const {
  const platform::Value& v = data_["captioned"];
  return v.isBool() ? v.asBool() : false;
}

platform::FileResult PreferenceSaved::set(const char* key, platform::Value v) {
  // The new value is readable even if the write fails, and the next successful write carries it
  // along because the whole object is written.
  data_.set(key, std::move(v));
  unsaved_ = true;
  return flush();
}

}  // namespace lexoria
