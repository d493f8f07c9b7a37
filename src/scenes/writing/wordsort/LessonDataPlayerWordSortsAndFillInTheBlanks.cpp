/*
 * Checks the questions of a fill-in-the-blank lesson, fixes the order of its parts and turns each
 * question into queued steps that call the scene. Every step hands its continuation to the scene,
 * which decides when the lesson moves on. The steps keep indices instead of references and look
 * the data up when they run.
 */
#include "scenes/writing/wordsort/LessonDataPlayerWordSortsAndFillInTheBlanks.h"

#include <stdexcept>
#include <utility>

#include "scenes/writing/wordsort/WordSortPlaceholder.h"

namespace lexoria {

using platform::Array;
using platform::Value;

// Stops at the first problem by throwing, with the question's place in the message. The type
// checks come first because the later ones read the placeholder as a string and the answer as an
// array.
void LessonDataPlayerWordSortsAndFillInTheBlanks::validate(const LessonDocument& doc) {
  eachQuestion(doc, [](const LessonQuestion& q, const std::string& where) {
    if (!q.placeHolderText.isString()) throw std::runtime_error("a question has no placeHolder.text in data.json." + where);
    if (!q.hasChoices()) throw std::runtime_error("a question has no choices in data.json." + where);
    if (!q.answer.isArray()) throw std::runtime_error("a question has no answer list in data.json." + where);
    // There must be one answer per blank, so a text with two blanks needs a list of exactly two.
    if (q.answer.size() != WordSortPlaceholder::blankCount(q.placeHolderText.asString()))
      throw std::runtime_error("number of answers and blanks are unmatched in data.json." + where);
    // Answers refer to choices by choiceNo, not by position in the list. Repeats are not rejected,
    // so two blanks may name the same choice.
    for (const Value& a : q.answer.arr()) {
      bool found = false;
      for (const LessonChoice& c : q.choices())
        if (c.choiceNo == a.toNumber()) found = true;
      if (!found) throw std::runtime_error("an answer names no choice in data.json." + where);
    }
  });
}

// Returns indices into parts and leaves the vector's own order alone. Numbers follow the order of
// play: with the order 2, 0, 1, parts[2] becomes number 1, parts[0] number 2 and parts[1] number
// 3.
std::vector<std::size_t> LessonDataPlayerWordSortsAndFillInTheBlanks::partOrder(std::vector<LessonPart>& parts,
                                                                                bool shuffle) {
  std::vector<std::size_t> order = playOrder(parts.size(), shuffle);
  int playNo = 0;
  for (std::size_t pi : order) parts[pi].setPartNo(++playNo);
  return order;
}

void LessonDataPlayerWordSortsAndFillInTheBlanks::startPart(IWordSortScene& scene, Value& part,
                                                            const Continuation& next) {
  scene.startPart(part, next);
}

void LessonDataPlayerWordSortsAndFillInTheBlanks::questionSteps(Queue& queue, std::size_t pi, std::size_t qi,
                                                                double limit) {
  // The intro is queued before the question, and it receives the part as well, while the question
  // step gets only the question and its time limit.
  queue.push_back({"performQuestionIntro", [this, pi, qi](const Continuation& next) {
                     const LessonPart& p = data_.parts[pi];
                     Value& part = stepArgument(jsonOf(p));
                     Value& question = stepArgument(jsonOf(p.questions()[qi]));
                     if (scene_) scene_->performQuestionIntro(part, question, next);
                   }});
  // The limit is captured by value, as the step runs after this method has returned.
  queue.push_back({"performQuestion", [this, pi, qi, limit](const Continuation& next) {
                     Value& arg = stepArgument(jsonOf(enterQuestion(pi, qi)));
                     if (scene_) scene_->performQuestion(arg, limit, next);
                   }});
}

std::vector<std::string> LessonDataPlayerWordSortsAndFillInTheBlanks::getResourcesList() {
  // Each entry is a dotted path into the lesson data, so a new kind of sound or image must be
  // added here to be listed.
  return extractResourcePathesFrom(
      data_, {"lessonMeta.requiredResources", "keyPhrase.phrases.phrase.soundFile", "lessonData.parts.part.soundFile",
              "lessonData.parts.questions.commentary.imageFile", "lessonData.parts.questions.commentary.soundFile",
              "lessonData.parts.questions.placeHolder.soundFile", "lessonData.parts.questions.question.soundFile",
              "lessonData.parts.questions.choices.choice.soundFile"});
}

}  // namespace lexoria
