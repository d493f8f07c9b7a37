#pragma once
// What the sound service reads from the rest of the application: the saved volumes, the
// configuration's volume factor and iOS idle time, the device kind, the blinking that pauses
// with speech, and the lesson sound-effect player. The defaults are those of a fresh install
// on a non-iOS device with nothing blinking.
#include <memory>

#include "content/sound/LessonSoundEffects.h"

namespace lexoria {

class SoundEnvironment {
public:
  virtual ~SoundEnvironment() = default;
  virtual double savedSoundVolume() const { return 1; }
  virtual double savedBgmVolume() const { return 1; }
  // debugSoundAmp while the configuration's debug switch is on, else 1.
  virtual double volumeFactor() const { return 1; }
  virtual bool isIOS() const { return false; }
  virtual double iOSSoundsIdleTimeAfterMicrophoneSwitched() const { return 1.35; }
  virtual void pauseBlinkAnimation() {}
  virtual void resumeBlinkAnimation() {}
  virtual std::shared_ptr<LessonSoundEffects> makeLessonSe() { return nullptr; }
};

}  // namespace lexoria
