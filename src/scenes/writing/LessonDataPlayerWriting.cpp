/*
 * Checks a writing lesson document up front and turns its parts and questions into calls on the
 * scene. The display code reads choices and answers by position, so validate rejects a question
 * whose lists do not fit its kind. Each queued step passes the scene a continuation, and the
 * lesson moves on when the scene calls it.
 */
#include "scenes/writing/LessonDataPlayerWriting.h"

#include <stdexcept>
#include <utility>

#include "scenes/writing/WritingAnswers.h"

namespace lexoria {

using platform::Array;
using platform::Value;

void LessonDataPlayerWriting::validate(const LessonDocument& doc) {
  eachQuestion(doc, [](const LessonQuestion& q, const std::string& where) {
    const int kind = q.kindWR;
    if (kind < WritingAnswers::CHOICE || kind > WritingAnswers::COMMENTARY)
      throw std::runtime_error("choicesType.WR is not 1 to 6 in data.json." + where);
    // Pages are not answered from a list, so the choice and answer rules below do not apply to
    // them.
    if (WritingAnswers::isPage(kind)) return;
    const std::vector<LessonChoice>& choices = q.choices();
    if (choices.empty()) throw std::runtime_error("a question has no choices in data.json." + where);
    for (const LessonChoice& c : choices)
      if (!c.hasChoice) throw std::runtime_error("a choice has no choice object in data.json." + where);
    const Array answers = WritingAnswers::normalize(q.answer);
    if (kind == WritingAnswers::CHOICE && (answers.empty() || q.answer.isNullish()))
      throw std::runtime_error("a choice question has no answer in data.json." + where);
    if (kind == WritingAnswers::ORDER) {
      const Value& rows = q.placeHolderText;
      if (!rows.isArray() || rows.size() == 0 || rows.size() > choices.size())
        throw std::runtime_error("placeHolder.text and choices are unmatched in data.json." + where);
      // Only choices standing beside a row are counted, and the size check above keeps choices[i]
      // in range. With 3 rows, 5 choices and flags true, false, true at the front, slots is 2, so
      // exactly 2 answers are needed.
      std::size_t slots = 0;
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (choices[i].flag) ++slots;
      if (slots != answers.size()) throw std::runtime_error(std::string(WritingAnswers::UNMATCHED) + where);
    }
    if (kind == WritingAnswers::TYPING) {
      // One flagged choice with text is enough; unflagged or empty ones may stand beside it.
      bool typed = false;
      for (const LessonChoice& c : choices)
        if (c.flag && !c.text.empty()) typed = true;
      if (!typed) throw std::runtime_error("a typing question has nothing to type in data.json." + where);
    }
  });
}

void LessonDataPlayerWriting::startPart(IWritingScene& scene, Value& part, const Continuation& next) {
  scene.startPart(subType(), part, next);
}

// The step keeps indexes and builds the question's argument only when it runs. Without a scene,
// next is not called here.
void LessonDataPlayerWriting::questionSteps(Queue& queue, std::size_t pi, std::size_t qi, double limit) {
  queue.push_back({"startQuestion", [this, pi, qi, sub = subType(), limit](const Continuation& next) {
                     Value& arg = stepArgument(jsonOf(enterQuestion(pi, qi)));
                     if (scene_) scene_->startQuestion(sub, arg, limit, next);
                   }});
}

std::vector<std::string> LessonDataPlayerWriting::getResourcesList() {
  return extractResourcePathesFrom(data_, {"lessonMeta.requiredResources", "lessonData.parts.part.imageFile",
                                           "lessonData.parts.scenes.scene.imageFile",
                                           "lessonData.parts.questions.commentary.imageFile",
                                           "lessonData.parts.questions.choices.choice.imageFile"});
}

}  // namespace lexoria
