#pragma once
// Data player of the writing lesson: numbers every question in document order, then queues per
// part its header step and its question steps (shuffled or by question number). The document is
// checked when the player is made, so that no step indexes past a list.
#include <memory>
#include <string>
#include <vector>

#include "scenes/writing/WritingDataPlayerOf.h"
#include "scenes/writing/IWritingScene.h"

namespace lexoria {

class LessonDataPlayerWriting : public WritingDataPlayerOf<LessonDataPlayerWriting, IWritingScene> {
public:
  static constexpr const char* CLASS_NAME = "LessonDataPlayerWriting";
  std::vector<std::string> getResourcesList() override;
  // Raises std::runtime_error naming what is wrong with a question.
  static void validate(const LessonDocument& document);

protected:
  friend LessonDataPlayerOf;
  using WritingDataPlayerOf::WritingDataPlayerOf;
  void startPart(IWritingScene& scene, platform::Value& part, const Continuation& next) override;
  void questionSteps(Queue& queue, std::size_t pi, std::size_t qi, double limit) override;
};

}  // namespace lexoria
