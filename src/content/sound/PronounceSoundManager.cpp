/*
 * Controls speech through the state held by SoundManager and keeps none of its own.
 */
#include "content/sound/PronounceSoundManager.h"

#include <exception>
#include <string>

#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"

namespace lexoria {

void PronounceSoundManager::pauseSpeech() {
  try {
    // Blinking pauses first, so it stays paused even if holding the speech throws.
    SoundManager::environment().pauseBlinkAnimation();
    SoundManager::holdSpeech();
  } catch (const std::exception& e) {
    platform::trace(std::string("PronounceSoundManager.pauseSpeech: ") + e.what());
  } catch (...) {
  }
}

void PronounceSoundManager::resumeSpeech() {
  try {
    SoundManager::environment().resumeBlinkAnimation();
    SoundManager::releaseSpeech();
    // Undoes the negative level from PauseResumeFunction: -100 becomes 0, while a positive level
    // such as 2 stays.
    if (SoundManager::pauseLevel() < 0) SoundManager::pauseLevel() = 0;
  } catch (const std::exception& e) {
    platform::trace(std::string("PronounceSoundManager.resumeSpeech: ") + e.what());
  } catch (...) {
  }
}

void PronounceSoundManager::stopSpeech() { SoundManager::stopSpeech(); }

void PronounceSoundManager::resetPauseLevel() { SoundManager::pauseLevel() = 0; }

void PronounceSoundManager::PauseResumeFunction() { SoundManager::pauseLevel() = -100; }

void PronounceSoundManager::delayForIOS(std::function<void()> next) {
  // An empty function would throw when called, so it ends here on every platform.
  if (!next) return;
  auto& env = SoundManager::environment();
  if (env.isIOS())
    SoundManager::callOnGlobalScheduler(env.iOSSoundsIdleTimeAfterMicrophoneSwitched(), std::move(next));
  else
    next();
}

}  // namespace lexoria
