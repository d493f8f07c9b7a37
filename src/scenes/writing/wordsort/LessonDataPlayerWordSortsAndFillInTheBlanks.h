#pragma once
// Data player of the word-sort and fill-in-the-blank lesson: numbers every question in document
// order, orders the parts (shuffled with question order 2) and renumbers them in play order, and
// queues per part its step and per question its intro and its question. The document is checked
// when the player is made, so that no step indexes past a list.
#include <string>
#include <vector>

#include "scenes/writing/WritingDataPlayerOf.h"
#include "scenes/writing/wordsort/IWordSortScene.h"

namespace lexoria {

class LessonDataPlayerWordSortsAndFillInTheBlanks
    : public WritingDataPlayerOf<LessonDataPlayerWordSortsAndFillInTheBlanks, IWordSortScene> {
public:
  static constexpr const char* CLASS_NAME = "LessonDataPlayerWordSortsAndFillInTheBlanks";
  std::vector<std::string> getResourcesList() override;
  // Raises std::runtime_error naming what is wrong with a question.
  static void validate(const LessonDocument& document);

protected:
  friend LessonDataPlayerOf;
  using WritingDataPlayerOf::WritingDataPlayerOf;
  // Shuffled with question order 2; the parts are renumbered in play order.
  std::vector<std::size_t> partOrder(std::vector<LessonPart>& parts, bool shuffle) override;
  void startPart(IWordSortScene& scene, platform::Value& part, const Continuation& next) override;
  void questionSteps(Queue& queue, std::size_t pi, std::size_t qi, double limit) override;
};

}  // namespace lexoria
