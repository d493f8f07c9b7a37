#pragma once
// The four lesson sound effects (question, correct answer, wrong answer, result) and the list of
// their files. Effects are played by asset name through the sound service's effect playback
// (SoundManager::play unless another player is handed in); delays count on the given scheduler
// or the engine's global juggler.
#include <functional>
#include <string>
#include <vector>

#include "content/sound/LessonSoundEffects.h"
#include "platform/display/animation/Juggler.h"

namespace lexoria {

class LessonSe : public LessonSoundEffects {
public:
  using PlayEffect = std::function<void(const std::string& name)>;

  static const std::vector<std::string>& lessonSeNameList();  // under "sounds/common/"
  static const std::vector<std::string>& resultSeNameList();  // under "sounds/result/"

  explicit LessonSe(PlayEffect play = {});

  static std::vector<std::string> getResourcesList();

  void lessonPerformQuestion(double delay = 0, platform::Juggler* scheduler = nullptr) override;
  void lessonCorrectAnswer() override;
  void lessonWrongAnswer(double delay = 0) override;
  void resultClear() override;

private:
  void playAfter(const std::string& name, double delay, platform::Juggler* scheduler);
  PlayEffect play_;
};

}  // namespace lexoria
