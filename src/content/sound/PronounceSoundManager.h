#pragma once
// The speaking-task displays' speech controls over the sound service's speech state: a pause
// and resume that do not count levels and also pause the blinking, a stop, and overrides of
// the service's pause level.
#include <functional>

namespace lexoria {

class PronounceSoundManager {
public:
  PronounceSoundManager() = delete;

  // Never throw: whatever fails inside ends the call quietly.
  static void pauseSpeech();
  static void resumeSpeech();
  static void stopSpeech();
  static void resetPauseLevel();
  // Level −100: the service's pause then only counts up and pauses nothing until back at 0.
  static void PauseResumeFunction();
  // On iOS after the configured idle time on the engine's global scheduler, elsewhere at once.
  static void delayForIOS(std::function<void()> next);
};

}  // namespace lexoria
