#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

void prepareChoices(LessonQuestion& question) {
  if (!question.hasChoices()) return;
  if (question.choiceOrder == kRandomOrder) {
    const std::vector<std::size_t> order = shuffledIndexes(question.choices().size());
    question.orderChoices(&order);
  } else {
    question.orderChoices(nullptr);
  }
}

void carryPartSound(LessonPart& part) {
  if (part.material.soundFile.empty() || part.questions().empty()) return;
  part.questions().front().setSpeechForPart(part.material.soundFile);
}

LessonDataPlayer::Queue LessonDataPlayerListening::queueFromData(LessonDocument& document) {
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;
  std::vector<std::size_t> order;
  if (document.meta.questionOrder == kRandomOrder) {
    order = shuffledIndexes(parts.size());
  } else {
    for (std::size_t i = 0; i < parts.size(); ++i) order.push_back(i);
  }
  const double limit = document.meta.limitTimeQuestion;
  int partNo = 0;
  for (std::size_t pi : order) {
    LessonPart& part = parts[pi];
    part.setPartNo(++partNo);
    part.sortQuestions();
    queue.push_back({"startPart", [this, pi, partNo](const Continuation& next) {
                       setCurrentPart(partNo);
                       if (scene_) scene_->startPart(data_.parts[pi], next);
                     }});
    for (std::size_t qi = 0; qi < part.questions().size(); ++qi) {
      LessonQuestion& q = part.questions()[qi];
      q.setSerialNo(++numberOfQuestions_);
      prepareChoices(q);
      queue.push_back({"startQuestion", [this, pi, qi, limit](const Continuation& next) {
                         const LessonQuestion& question = data_.parts[pi].questions()[qi];
                         setCurrentQuestion(question.questionNo, &jsonOf(question));
                         if (scene_) scene_->startQuestion(question, limit, next);
                       }});
    }
    carryPartSound(part);
  }
  return queue;
}
void LessonDataPlayerListening::finish() {
  if (scene_) scene_->performFinish();
}

std::vector<std::string> listeningMediaKeyPaths() {
  return {
      "lessonData.parts.questions.commentary.soundFile",
      "lessonData.parts.questions.commentary.imageFile",
      "lessonData.parts.questions.choices.choice.imageFile",
      "lessonData.parts.questions.choices.choice.soundFile",
      "lessonData.parts.questions.question.soundFile",
      "lessonData.parts.part.imageFile",
      "lessonData.parts.part.soundFile",
  };
}

std::vector<std::string> LessonDataPlayerListening::getResourcesList() {
  std::vector<std::string> keys = listeningMediaKeyPaths();
  keys.emplace_back("keyPhrase.phrases.phrase.soundFile");
  return extractResourcePathesFrom(data_, keys);
}

}  // namespace lexoria
