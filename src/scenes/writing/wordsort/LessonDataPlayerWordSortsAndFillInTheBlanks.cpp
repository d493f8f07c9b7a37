#include "scenes/writing/wordsort/LessonDataPlayerWordSortsAndFillInTheBlanks.h"

#include <stdexcept>
#include <utility>

#include "scenes/writing/QuestionOrder.h"
#include "scenes/writing/wordsort/WordSortPlaceholder.h"

namespace lexoria {

using platform::Array;
using platform::Value;

void LessonDataPlayerWordSortsAndFillInTheBlanks::validate(const Value& doc) {
  const Value& parts = doc["lessonData"]["parts"];
  if (!parts.isNullish() && !parts.isArray()) throw std::runtime_error("lessonData.parts is not a list in data.json.");
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    const Value& questions = parts[pi]["questions"];
    if (!questions.isNullish() && !questions.isArray())
      throw std::runtime_error("questions is not a list in data.json (part " + std::to_string(pi + 1) + ").");
    for (std::size_t qi = 0; qi < questions.size(); ++qi) {
      const Value& q = questions[qi];
      const std::string where = " (part " + std::to_string(pi + 1) + ", question " + std::to_string(qi + 1) + ")";
      if (!q["placeHolder"]["text"].isString()) throw std::runtime_error("a question has no placeHolder.text in data.json." + where);
      if (!q["choices"].isArray()) throw std::runtime_error("a question has no choices in data.json." + where);
      if (!q["answer"].isArray()) throw std::runtime_error("a question has no answer list in data.json." + where);
      if (q["answer"].size() != WordSortPlaceholder::blankCount(q["placeHolder"]["text"].asString()))
        throw std::runtime_error("number of answers and blanks are unmatched in data.json." + where);
      for (const Value& a : q["answer"].arr()) {
        bool found = false;
        for (const Value& c : q["choices"].arr())
          if (c["choiceNo"].toNumber() == a.toNumber()) found = true;
        if (!found) throw std::runtime_error("an answer names no choice in data.json." + where);
      }
    }
  }
}

LessonDataPlayer::Queue LessonDataPlayerWordSortsAndFillInTheBlanks::queueFromData(Value& document) {
  validate(document);
  Queue queue;
  if (!document["lessonData"]["parts"].isArray()) return queue;
  Array& parts = document["lessonData"]["parts"].arr();
  numberOfQuestions_ = QuestionOrder::numberQuestions(parts);
  const Value& meta = std::as_const(document)["lessonMeta"];
  const bool shuffle = meta["questionOrder"].toNumber() == 2;
  const double limit = meta["limitTimeQuestion"].asNumber();
  std::vector<std::size_t> partOrder = shuffle ? shuffledIndexes(parts.size()) : std::vector<std::size_t>{};
  if (!shuffle)
    for (std::size_t i = 0; i < parts.size(); ++i) partOrder.push_back(i);
  int playNo = 0;
  for (std::size_t pi : partOrder) {
    parts[pi].set("partNo", ++playNo);
    auto part = [this, pi]() -> Value& { return data_["lessonData"]["parts"].arr()[pi]; };
    const std::vector<std::size_t> order = QuestionOrder::of(parts[pi], shuffle);
    queue.push_back({"startPart", [this, part](const Continuation& next) {
                       Value& p = part();
                       setCurrentPart(std::as_const(p)["partNo"]);
                       if (scene_) scene_->startPart(p, next);
                     }});
    for (std::size_t qi : order) {
      queue.push_back({"performQuestionIntro", [this, part, qi](const Continuation& next) {
                         Value& p = part();
                         if (scene_) scene_->performQuestionIntro(p, p["questions"].arr()[qi], next);
                       }});
      queue.push_back({"performQuestion", [this, part, qi, limit](const Continuation& next) {
                         Value& q = part()["questions"].arr()[qi];
                         setCurrentQuestion(std::as_const(q)["questionNo"], &q);
                         if (scene_) scene_->performQuestion(q, limit, next);
                       }});
    }
  }
  return queue;
}

void LessonDataPlayerWordSortsAndFillInTheBlanks::finish() {
  if (scene_) scene_->performFinish();
}

std::vector<std::string> LessonDataPlayerWordSortsAndFillInTheBlanks::getResourcesList() {
  return extractResourcePathesFrom(
      data_, {"lessonMeta.requiredResources", "keyPhrase.phrases.phrase.soundFile", "lessonData.parts.part.soundFile",
              "lessonData.parts.questions.commentary.imageFile", "lessonData.parts.questions.commentary.soundFile",
              "lessonData.parts.questions.placeHolder.soundFile", "lessonData.parts.questions.question.soundFile",
              "lessonData.parts.questions.choices.choice.soundFile"});
}

}  // namespace lexoria
