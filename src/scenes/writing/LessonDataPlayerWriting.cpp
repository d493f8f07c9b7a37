#include "scenes/writing/LessonDataPlayerWriting.h"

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

void LessonDataPlayerWriting::validate(const Value& doc) {
  const Value& parts = doc["lessonData"]["parts"];
  if (!parts.isNullish() && !parts.isArray()) throw std::runtime_error("lessonData.parts is not a list in data.json.");
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    const Value& part = parts[pi];
    if (!part.isObject()) throw std::runtime_error("a part is not an object in data.json." + where(pi, 0));
    const Value& questions = part["questions"];
    if (!questions.isNullish() && !questions.isArray())
      throw std::runtime_error("questions is not a list in data.json." + where(pi, 0));
    for (std::size_t qi = 0; qi < questions.size(); ++qi) {
      const Value& q = questions[qi];
      const int kind = static_cast<int>(q["choicesType"]["WR"].toNumber());
      if (kind < WritingAnswers::CHOICE || kind > WritingAnswers::COMMENTARY)
        throw std::runtime_error("choicesType.WR is not 1 to 6 in data.json." + where(pi, qi));
      if (WritingAnswers::isPage(kind)) continue;
      const Value& choices = q["choices"];
      if (!choices.isArray() || choices.size() == 0)
        throw std::runtime_error("a question has no choices in data.json." + where(pi, qi));
      for (const Value& c : choices.arr())
        if (!c.isObject() || !c["choice"].isObject())
          throw std::runtime_error("a choice has no choice object in data.json." + where(pi, qi));
      const Array answers = WritingAnswers::normalize(q["answer"]);
      if (kind == WritingAnswers::CHOICE && (answers.empty() || q["answer"].isNullish()))
        throw std::runtime_error("a choice question has no answer in data.json." + where(pi, qi));
      if (kind == WritingAnswers::ORDER) {
        const Value& rows = q["placeHolder"]["text"];
        if (!rows.isArray() || rows.size() == 0 || rows.size() > choices.size())
          throw std::runtime_error("placeHolder.text and choices are unmatched in data.json." + where(pi, qi));
        std::size_t slots = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (choices[i]["choice"]["bool"].truthy()) ++slots;
        if (slots != answers.size()) throw std::runtime_error(std::string(WritingAnswers::UNMATCHED) + where(pi, qi));
      }
      if (kind == WritingAnswers::TYPING) {
        bool typed = false;
        for (const Value& c : choices.arr())
          if (c["choice"]["bool"].truthy() && !c["choice"]["text"].asString().empty()) typed = true;
        if (!typed) throw std::runtime_error("a typing question has nothing to type in data.json." + where(pi, qi));
      }
    }
  }
}

LessonDataPlayer::Queue LessonDataPlayerWriting::queueFromData(Value& document) {
  validate(document);
  Queue queue;
  if (!document["lessonData"]["parts"].isArray()) return queue;
  Array& parts = document["lessonData"]["parts"].arr();
  // Serials in document order, before any shuffle or sort.
  numberOfQuestions_ = QuestionOrder::numberQuestions(parts);
  const Value& meta = std::as_const(document)["lessonMeta"];
  const bool shuffle = meta["questionOrder"].toNumber() == 2;
  const std::string subType = meta["subtype"].asString();
  const double limit = meta["limitTimeQuestion"].asNumber();
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    const std::vector<std::size_t> order = QuestionOrder::of(parts[pi], shuffle);
    auto part = [this, pi]() -> Value& { return data_["lessonData"]["parts"].arr()[pi]; };
    queue.push_back({"startPart", [this, part, subType](const Continuation& next) {
                       Value& p = part();
                       setCurrentPart(std::as_const(p)["partNo"]);
                       if (scene_) scene_->startPart(subType, p, next);
                     }});
    for (std::size_t qi : order) {
      queue.push_back({"startQuestion", [this, part, qi, subType, limit](const Continuation& next) {
                         Value& q = part()["questions"].arr()[qi];
                         setCurrentQuestion(std::as_const(q)["questionNo"], &q);
                         if (scene_) scene_->startQuestion(subType, q, limit, next);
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
