#include "lesson/lessonDataPlayer/LessonDataPlayerReading.h"

#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

namespace lexoria {

using platform::Array;
using platform::Value;

LessonDataPlayer::Queue LessonDataPlayerReading::queueFromData(LessonDocument& document) {
  Queue queue;
  const bool shuffle = document.meta.questionOrder == kRandomOrder;
  const double limit = document.meta.limitTimeQuestion;
  std::vector<LessonPart>& parts = document.parts;
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    LessonPart& part = parts[pi];
    const Value partNo = part.partNo ? Value(*part.partNo) : Value();
    queue.push_back({"startPart", [this, pi, partNo](const Continuation& next) {
                       setCurrentPart(partNo);
                       if (scene_) scene_->startPart(data_.parts[pi], next);
                     }});
    if (!part.hasQuestions()) continue;
    // A shuffled part plays a permuted copy; the document keeps its own order for the preview.
    std::vector<std::size_t> order;
    if (shuffle) {
      order = shuffledIndexes(part.questions().size());
    } else {
      part.sortQuestions();
      for (std::size_t i = 0; i < part.questions().size(); ++i) order.push_back(i);
    }
    for (std::size_t qi : order) {
      LessonQuestion& q = part.questions()[qi];
      q.setSerialNo(++numberOfQuestions_);
      prepareChoices(q);
      queue.push_back({"startQuestion", [this, pi, qi, limit](const Continuation& next) {
                         const LessonQuestion& question = data_.parts[pi].questions()[qi];
                         setCurrentQuestion(question.questionNo, &jsonOf(question));
                         if (scene_) scene_->startQuestion(question, limit, next);
                       }});
    }
  }
  return queue;
}
void LessonDataPlayerReading::finish() {
  if (scene_) scene_->performFinish();
}

std::vector<std::string> LessonDataPlayerReading::getResourcesList() {
  std::vector<std::string> keys = listeningMediaKeyPaths();
  keys.insert(keys.begin() + 5, "lessonData.parts.questions.question.imageFile");
  keys.emplace_back("keyPhrase.phrases.phrase.soundFile");
  return extractResourcePathesFrom(data_, keys);
}

}  // namespace lexoria
