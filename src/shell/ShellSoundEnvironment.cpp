/*
 * Supplies the sound service with volumes, device facts, blink control and lesson effects. Values
 * are read from the preferences and the hardware query at the time of the call and none is kept
 * here, so a changed setting shows at the next query.
 */
#include "shell/ShellSoundEnvironment.h"

#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "lesson/LessonSe.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "shell/HardwareInfo.h"

namespace lexoria {

double ShellSoundEnvironment::savedSoundVolume() const { return Preference::current().saved().soundVolume(); }
double ShellSoundEnvironment::savedBgmVolume() const { return Preference::current().saved().bgmVolume(); }

double ShellSoundEnvironment::volumeFactor() const {
  auto& p = Preference::current();
  // The debug amplifier counts in debug mode only; the 1 otherwise leaves a volume multiplied by
  // it unchanged.
  return p.debug() ? p.debugSoundAmp() : 1;
}

bool ShellSoundEnvironment::isIOS() const { return HardwareInfo::getHardwareType() == HardwareInfo::IOS; }

double ShellSoundEnvironment::iOSSoundsIdleTimeAfterMicrophoneSwitched() const {
  return Preference::current().iOSSoundsIdleTimeAfterMicrophoneSwitched();
}

void ShellSoundEnvironment::pauseBlinkAnimation() { PronouncePartsTweenManager::spauseBlinkAnimation(); }
void ShellSoundEnvironment::resumeBlinkAnimation() { PronouncePartsTweenManager::sresumeBlinkAnimation(); }

// A new object for each call, so two callers do not share one set of effects.
std::shared_ptr<LessonSoundEffects> ShellSoundEnvironment::makeLessonSe() { return std::make_shared<LessonSe>(); }

}  // namespace lexoria
