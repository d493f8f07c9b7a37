#pragma once
// The four lesson sound effects (question, correct answer, wrong answer, result) and the list of
// their files. Effects are played by asset name through the sound service's effect playback,
// which the owner hands in; delays count on the given scheduler or the engine's global juggler.
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Juggler.h"

namespace lexoria {

class LessonSe {
public:
  using PlayEffect = std::function<void(const std::string& name)>;

  static const std::vector<std::string>& lessonSeNameList();  // under "sounds/common/"
  static const std::vector<std::string>& resultSeNameList();  // under "sounds/result/"

  explicit LessonSe(PlayEffect play);
  virtual ~LessonSe() = default;

  static std::vector<std::string> getResourcesList();

  void lessonPerformQuestion(double delay = 0, platform::Juggler* scheduler = nullptr);
  void lessonCorrectAnswer();
  void lessonWrongAnswer(double delay = 0);
  void resultClear();

private:
  void playAfter(const std::string& name, double delay, platform::Juggler* scheduler);
  PlayEffect play_;
};

}  // namespace lexoria
