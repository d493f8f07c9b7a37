#include "scenes/writing/wordsort/LessonDataPlayerWordSortsAndFillInTheBlanks.h"

#include <stdexcept>
#include <utility>

#include "scenes/writing/QuestionOrder.h"
#include "scenes/writing/wordsort/WordSortPlaceholder.h"

namespace lexoria {

using platform::Array;
using platform::Value;

void LessonDataPlayerWordSortsAndFillInTheBlanks::validate(const LessonDocument& doc) {
  eachQuestion(doc, [](const LessonQuestion& q, const std::string& where) {
    if (!q.placeHolderText.isString()) throw std::runtime_error("a question has no placeHolder.text in data.json." + where);
    if (!q.hasChoices()) throw std::runtime_error("a question has no choices in data.json." + where);
    if (!q.answer.isArray()) throw std::runtime_error("a question has no answer list in data.json." + where);
    if (q.answer.size() != WordSortPlaceholder::blankCount(q.placeHolderText.asString()))
      throw std::runtime_error("number of answers and blanks are unmatched in data.json." + where);
    for (const Value& a : q.answer.arr()) {
      bool found = false;
      for (const LessonChoice& c : q.choices())
        if (c.choiceNo == a.toNumber()) found = true;
      if (!found) throw std::runtime_error("an answer names no choice in data.json." + where);
    }
  });
}

LessonDataPlayer::Queue LessonDataPlayerWordSortsAndFillInTheBlanks::queueFromData(LessonDocument& document) {
  validate(document);
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;
  const auto [shuffle, limit] = numberQuestions(document);
  std::vector<std::size_t> partOrder = shuffle ? shuffledIndexes(parts.size()) : std::vector<std::size_t>{};
  if (!shuffle)
    for (std::size_t i = 0; i < parts.size(); ++i) partOrder.push_back(i);
  int playNo = 0;
  for (std::size_t pi : partOrder) {
    parts[pi].setPartNo(++playNo);
    const std::vector<std::size_t> order = QuestionOrder::of(parts[pi], shuffle);
    queue.push_back(partStep(pi, [](IWordSortScene& scene, Value& part, const Continuation& next) {
      scene.startPart(part, next);
    }));
    for (std::size_t qi : order) {
      queue.push_back({"performQuestionIntro", [this, pi, qi](const Continuation& next) {
                         const LessonPart& p = data_.parts[pi];
                         Value& part = stepArgument(p.json());
                         Value& question = stepArgument(p.questions()[qi].json());
                         if (scene_) scene_->performQuestionIntro(part, question, next);
                       }});
      queue.push_back({"performQuestion", [this, pi, qi, limit](const Continuation& next) {
                         const LessonQuestion& q = data_.parts[pi].questions()[qi];
                         setCurrentQuestion(q.questionNo, &q.json());
                         Value& arg = stepArgument(q.json());
                         if (scene_) scene_->performQuestion(arg, limit, next);
                       }});
    }
  }
  return queue;
}

std::vector<std::string> LessonDataPlayerWordSortsAndFillInTheBlanks::getResourcesList() {
  return extractResourcePathesFrom(
      data_, {"lessonMeta.requiredResources", "keyPhrase.phrases.phrase.soundFile", "lessonData.parts.part.soundFile",
              "lessonData.parts.questions.commentary.imageFile", "lessonData.parts.questions.commentary.soundFile",
              "lessonData.parts.questions.placeHolder.soundFile", "lessonData.parts.questions.question.soundFile",
              "lessonData.parts.questions.choices.choice.soundFile"});
}

}  // namespace lexoria
