#include "lesson/lessonDataPlayer/LessonDataPlayerPatternPractice.h"

#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

void LessonDataPlayerPatternPractice::startPart(int partNo) {
  resetResults();
  queue_ = queueForPart(partNo);
  setCurrentPart(partNo);
  next();
}

LessonDataPlayer::Queue LessonDataPlayerPatternPractice::queueForPart(int partNo) {
  Queue queue;
  const Value& doc = data_;
  if (!doc["lessonData"]["parts"].isArray()) return queue;
  Array& parts = data_["lessonData"]["parts"].arr();
  const bool shuffle = doc["lessonMeta"]["questionOrder"].toNumber() == 2;
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    Value& part = parts[pi];
    const Value& cpart = part;
    if (cpart["partNo"].toNumber() != partNo) continue;
    queue.push_back({"startPart", [this, pi](const Continuation& next) {
                       if (scene_) scene_->startPart(data_["lessonData"]["parts"].arr()[pi], next);
                     }});
    if (!cpart["questions"].isArray()) continue;
    std::vector<std::size_t> order;
    if (shuffle) {
      order = shuffledIndexes(cpart["questions"].size());
    } else {
      sortByNumber(part["questions"], "questionNo");
      for (std::size_t i = 0; i < cpart["questions"].size(); ++i) order.push_back(i);
    }
    Array& questions = part["questions"].arr();
    for (std::size_t qi : order) {
      questions[qi].set("__serialNo", ++numberOfQuestions_);
      auto question = [this, pi, qi]() -> Value& {
        return data_["lessonData"]["parts"].arr()[pi]["questions"].arr()[qi];
      };
      queue.push_back({"startQuestionSpeech", [this, question](const Continuation& next) {
                         if (scene_) scene_->startQuestionSpeech(question(), next);
                       }});
      queue.push_back({"performQuestion", [this, question](const Continuation& next) {
                         Value& q = question();
                         setIndex(1, std::as_const(q)["questionNo"]);
                         if (scene_) scene_->performQuestion(q, next);
                       }});
    }
  }
  return queue;
}

void LessonDataPlayerPatternPractice::setCurrentQuestion(const Value& question) {
  currentQuestionData = question;
  stopwatches.start(QUESTION);
}

void LessonDataPlayerPatternPractice::finish() {
  if (scene_) scene_->performFinish();
}

std::vector<std::string> LessonDataPlayerPatternPractice::getResourcesList() {
  return extractResourcePathesFrom(data_, {
                                              "lessonMeta.requiredResources",
                                              "keyPhrase.phrases.phrase.soundFile",
                                              "lessonData.parts.questions.question.soundFile",
                                              "lessonData.parts.questions.hint.soundFile",
                                          });
}

}  // namespace lexoria
