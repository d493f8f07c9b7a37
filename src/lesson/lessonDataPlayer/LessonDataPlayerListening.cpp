#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

void prepareChoices(Value& question) {
  const Value& q = question;
  if (!q["choices"].isArray()) return;
  if (q["choiceOrder"].toNumber() == 2) {
    const Array& old = q["choices"].arr();
    Array shuffled;
    for (std::size_t i : shuffledIndexes(old.size())) shuffled.push_back(old[i]);
    question.set("choices", Value(std::move(shuffled)));
  } else {
    sortByNumber(question["choices"], "choiceNo");
  }
}

Value partSound(const Value& part) {
  const Value& s = part["part"]["soundFile"];
  if (s.isString() && !s.asString().empty()) return s;
  return Value();
}

LessonDataPlayer::Queue LessonDataPlayerListening::queueFromData(Value& document) {
  Queue queue;
  const Value& doc = document;
  if (!doc["lessonData"]["parts"].isArray()) return queue;
  Array& parts = document["lessonData"]["parts"].arr();
  std::vector<std::size_t> order;
  if (doc["lessonMeta"]["questionOrder"].toNumber() == 2) {
    order = shuffledIndexes(parts.size());
  } else {
    for (std::size_t i = 0; i < parts.size(); ++i) order.push_back(i);
  }
  const double limit = doc["lessonMeta"]["limitTimeQuestion"].toNumber();
  int partNo = 0;
  for (std::size_t pi : order) {
    Value& part = parts[pi];
    part.set("partNo", ++partNo);
    const bool hasQuestions = std::as_const(part)["questions"].isArray();
    if (hasQuestions) sortByNumber(part["questions"], "questionNo");
    queue.push_back({"startPart", [this, pi, partNo](const Continuation& next) {
                       setCurrentPart(partNo);
                       Value& p = data_["lessonData"]["parts"].arr()[pi];
                       if (scene_) scene_->startPart(p, next);
                     }});
    if (!hasQuestions) continue;
    Value sound = partSound(part);
    Array& questions = part["questions"].arr();
    for (std::size_t qi = 0; qi < questions.size(); ++qi) {
      Value& q = questions[qi];
      q.set("__serialNo", ++numberOfQuestions_);
      prepareChoices(q);
      if (!sound.isUndefined()) {
        q.set("speechForPart", sound);
        sound = Value();
      }
      queue.push_back({"startQuestion", [this, pi, qi, limit](const Continuation& next) {
                         Value& question = data_["lessonData"]["parts"].arr()[pi]["questions"].arr()[qi];
                         setCurrentQuestion(std::as_const(question)["questionNo"], &question);
                         if (scene_) scene_->startQuestion(question, limit, next);
                       }});
    }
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
