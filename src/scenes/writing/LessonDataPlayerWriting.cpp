#include "scenes/writing/LessonDataPlayerWriting.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "scenes/writing/QuestionOrder.h"
#include "scenes/writing/WritingAnswers.h"

namespace lexoria {

using platform::Array;
using platform::Value;

namespace {
std::string where(std::size_t part, std::size_t question) {
  return " (part " + std::to_string(part + 1) + ", question " + std::to_string(question + 1) + ")";
}
}  // namespace

void LessonDataPlayerWriting::validate(const LessonDocument& doc) {
  for (std::size_t pi = 0; pi < doc.parts.size(); ++pi) {
    const std::vector<LessonQuestion>& questions = doc.parts[pi].questions();
    for (std::size_t qi = 0; qi < questions.size(); ++qi) {
      const LessonQuestion& q = questions[qi];
      const int kind = q.kindWR;
      if (kind < WritingAnswers::CHOICE || kind > WritingAnswers::COMMENTARY)
        throw std::runtime_error("choicesType.WR is not 1 to 6 in data.json." + where(pi, qi));
      if (WritingAnswers::isPage(kind)) continue;
      const std::vector<LessonChoice>& choices = q.choices();
      if (choices.empty()) throw std::runtime_error("a question has no choices in data.json." + where(pi, qi));
      for (const LessonChoice& c : choices)
        if (!c.hasChoice) throw std::runtime_error("a choice has no choice object in data.json." + where(pi, qi));
      const Array answers = WritingAnswers::normalize(q.answer);
      if (kind == WritingAnswers::CHOICE && (answers.empty() || q.answer.isNullish()))
        throw std::runtime_error("a choice question has no answer in data.json." + where(pi, qi));
      if (kind == WritingAnswers::ORDER) {
        const Value& rows = q.placeHolderText;
        if (!rows.isArray() || rows.size() == 0 || rows.size() > choices.size())
          throw std::runtime_error("placeHolder.text and choices are unmatched in data.json." + where(pi, qi));
        std::size_t slots = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (choices[i].flag) ++slots;
        if (slots != answers.size()) throw std::runtime_error(std::string(WritingAnswers::UNMATCHED) + where(pi, qi));
      }
      if (kind == WritingAnswers::TYPING) {
        bool typed = false;
        for (const LessonChoice& c : choices)
          if (c.flag && !c.text.empty()) typed = true;
        if (!typed) throw std::runtime_error("a typing question has nothing to type in data.json." + where(pi, qi));
      }
    }
  }
}

LessonDataPlayer::Queue LessonDataPlayerWriting::queueFromData(LessonDocument& document) {
  validate(document);
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;
  // Serials in document order, before any shuffle or sort.
  numberOfQuestions_ = QuestionOrder::numberQuestions(parts);
  const bool shuffle = document.meta.questionOrder == kRandomOrder;
  const std::string subType = document.meta.subtype;
  const double limit = std::isnan(document.meta.limitTimeQuestion) ? 0 : document.meta.limitTimeQuestion;
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    const std::vector<std::size_t> order = QuestionOrder::of(parts[pi], shuffle);
    queue.push_back({"startPart", [this, pi, subType](const Continuation& next) {
                       const LessonPart& p = data_.parts[pi];
                       setCurrentPart(p.partNo ? Value(*p.partNo) : Value());
                       Value& arg = stepArgument(p.json());
                       if (scene_) scene_->startPart(subType, arg, next);
                     }});
    for (std::size_t qi : order) {
      queue.push_back({"startQuestion", [this, pi, qi, subType, limit](const Continuation& next) {
                         const LessonQuestion& q = data_.parts[pi].questions()[qi];
                         setCurrentQuestion(q.questionNo, &q.json());
                         Value& arg = stepArgument(q.json());
                         if (scene_) scene_->startQuestion(subType, arg, limit, next);
                       }});
    }
  }
  return queue;
}

void LessonDataPlayerWriting::finish() {
  if (scene_) scene_->performFinish();
}

std::vector<std::string> LessonDataPlayerWriting::getResourcesList() {
  return extractResourcePathesFrom(data_, {"lessonMeta.requiredResources", "lessonData.parts.part.imageFile",
                                           "lessonData.parts.scenes.scene.imageFile",
                                           "lessonData.parts.questions.commentary.imageFile",
                                           "lessonData.parts.questions.choices.choice.imageFile"});
}

}  // namespace lexoria
