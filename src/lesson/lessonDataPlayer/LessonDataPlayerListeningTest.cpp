#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"

#include <optional>
#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

namespace lexoria {

using platform::Array;
using platform::Value;

LessonDataPlayer::Queue LessonDataPlayerListeningTest::queueFromData(Value& document) {
  Queue queue;
  const Value& doc = document;
  if (!doc["lessonData"]["parts"].isArray()) return queue;
  Array& parts = document["lessonData"]["parts"].arr();

  // Actual parts are numbered within each run of the same letter; practice parts do not break a run.
  std::optional<std::string> lastLetter;
  int count = 0;
  for (Value& part : parts) {
    const double flag = std::as_const(part)["productFlag"].toNumber();
    if (flag == 1) {
      part.set("partInitial", PRACTICE_INITIAL);
      part.set("partNo", 0);
    } else if (flag == 2) {
      const std::string letter = std::as_const(part)["partInitial"].toString();
      count = lastLetter && *lastLetter == letter ? count + 1 : 1;
      lastLetter = letter;
      part.set("partNo", count);
    }
  }

  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    Value& part = parts[pi];
    const Value& cpart = part;
    const bool actual = cpart["productFlag"].toNumber() != 1;
    queue.push_back({"startPart", [this, pi](const Continuation& next) {
                       Value& p = data_["lessonData"]["parts"].arr()[pi];
                       setIndex(0, std::as_const(p)["partInitial"]);
                       setIndex(1, std::as_const(p)["partNo"]);
                       if (scene_) scene_->startPart(p, next);
                     }});
    if (!cpart["questions"].isArray()) continue;
    std::vector<std::size_t> order;
    if (cpart["questionOrder"].toNumber() == 2) {
      order = shuffledIndexes(cpart["questions"].size());
    } else {
      sortByNumber(part["questions"], "questionNo");
      for (std::size_t i = 0; i < cpart["questions"].size(); ++i) order.push_back(i);
    }
    const double limit = cpart["limitTimePart"].toNumber();
    Value sound = partSound(part);
    Array& questions = part["questions"].arr();
    for (std::size_t qi : order) {
      Value& q = questions[qi];
      if (actual) ++numberOfQuestions_;
      q.set("__serialNo", numberOfQuestions_);
      prepareChoices(q);
      if (!sound.isUndefined()) {
        q.set("speechForPart", sound);
        sound = Value();
      }
      queue.push_back({"startQuestion", [this, pi, qi, actual, limit](const Continuation& next) {
                         Value& question = data_["lessonData"]["parts"].arr()[pi]["questions"].arr()[qi];
                         setIndex(2, std::as_const(question)["questionNo"]);
                         currentQuestionData = question;
                         stopwatches.start(QUESTION);
                         if (scene_) scene_->startQuestion(actual, question, limit, next);
                       }});
    }
  }
  return queue;
}

void LessonDataPlayerListeningTest::finish() {
  if (scene_) scene_->performFinish();
}

Array LessonDataPlayerListeningTest::getResultForResultBoardContent() const {
  Array rows;
  for (const auto& r : results()) {
    Value row = Value::object();
    row.set("result", resultBoardResultFromResult(r));
    row.set("partName", r.indexes.size() > 0 ? r.indexes[0] : Value());
    row.set("partNo", r.indexes.size() > 1 ? r.indexes[1] : Value());
    row.set("data", r.data);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> LessonDataPlayerListeningTest::getResourcesList() {
  return extractResourcePathesFrom(data_, listeningMediaKeyPaths());
}

}  // namespace lexoria
