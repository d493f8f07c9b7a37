#include "lesson/lessonDataPlayer/LessonDataPlayerReading.h"

#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

namespace lexoria {

using platform::Array;
using platform::Value;

LessonDataPlayer::Queue LessonDataPlayerReading::queueFromData(Value& document) {
  Queue queue;
  const Value& doc = document;
  if (!doc["lessonData"]["parts"].isArray()) return queue;
  const bool shuffle = doc["lessonMeta"]["questionOrder"].toNumber() == 2;
  const double limit = doc["lessonMeta"]["limitTimeQuestion"].toNumber();
  Array& parts = document["lessonData"]["parts"].arr();
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    Value& part = parts[pi];
    const Value partNo = std::as_const(part)["partNo"];
    queue.push_back({"startPart", [this, pi, partNo](const Continuation& next) {
                       setCurrentPart(partNo);
                       if (scene_) scene_->startPart(data_["lessonData"]["parts"].arr()[pi], next);
                     }});
    if (!std::as_const(part)["questions"].isArray()) continue;
    // A shuffled part plays a permuted copy; the document keeps its own order for the preview.
    std::vector<std::size_t> order;
    if (shuffle) {
      order = shuffledIndexes(std::as_const(part)["questions"].size());
    } else {
      sortByNumber(part["questions"], "questionNo");
      for (std::size_t i = 0; i < std::as_const(part)["questions"].size(); ++i) order.push_back(i);
    }
    Array& questions = part["questions"].arr();
    for (std::size_t qi : order) {
      Value& q = questions[qi];
      q.set("__serialNo", ++numberOfQuestions_);
      prepareChoices(q);
      queue.push_back({"startQuestion", [this, pi, qi, limit](const Continuation& next) {
                         Value& question = data_["lessonData"]["parts"].arr()[pi]["questions"].arr()[qi];
                         setCurrentQuestion(std::as_const(question)["questionNo"], &question);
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
