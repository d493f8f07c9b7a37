#pragma once
// The sound service's view of the application: the saved volumes, the developer volume factor,
// the device kind, the speaking tasks' blinking and the lesson sound effects.
#include "content/sound/SoundEnvironment.h"

namespace lexoria {

class ShellSoundEnvironment : public SoundEnvironment {
public:
  double savedSoundVolume() const override;
  double savedBgmVolume() const override;
  double volumeFactor() const override;
  bool isIOS() const override;
  double iOSSoundsIdleTimeAfterMicrophoneSwitched() const override;
  void pauseBlinkAnimation() override;
  void resumeBlinkAnimation() override;
  std::shared_ptr<LessonSoundEffects> makeLessonSe() override;
};

}  // namespace lexoria
