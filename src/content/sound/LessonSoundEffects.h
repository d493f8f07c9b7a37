#pragma once
// The lesson sound-effect player that the sound service hands out as `se`. The lesson layer
// supplies the implementation through SoundEnvironment::makeLessonSe.
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace lexoria {

class LessonSoundEffects {
public:
  virtual ~LessonSoundEffects() = default;
  virtual void lessonPerformQuestion(double delay = 0, platform::Juggler* scheduler = nullptr) = 0;
  virtual void lessonCorrectAnswer() = 0;
  virtual void lessonWrongAnswer(double delay = 0) = 0;
  virtual void resultClear() = 0;
};

}  // namespace lexoria
