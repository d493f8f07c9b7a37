/*
 * Builds the queue of a listening check test in document order and turns its results into board
 * rows. Parts are numbered before any step is queued, because a part step copies its letter and
 * number into result indexes 0 and 1, where the board rows look for them. A question step then
 * adds the question number and data and starts the question's stopwatch.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"

#include <optional>
#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

namespace lexoria {

using platform::Array;
using platform::Value;

namespace {

// Actual parts are numbered within each run of the same letter; practice parts do not break a run.
void numberParts(std::vector<LessonPart>& parts, const char* practiceInitial) {
  // For the parts A, A, practice, A, B, A the numbers come out as 1, 2, 0, 3, 1, 1: practice
  // leaves the count alone, and a letter that returns after another one starts again at 1.
  std::optional<std::string> lastLetter;
  int count = 0;
  for (LessonPart& part : parts) {
    if (part.productFlag == 1) {
      part.setPartInitial(practiceInitial);
      part.setPartNo(0);
    } else if (part.productFlag == 2) {
      // A part without a letter counts as having an empty one, so neighbouring parts without
      // letters form a run too.
      const std::string letter = part.partInitial.value_or("");
      count = lastLetter && *lastLetter == letter ? count + 1 : 1;
      lastLetter = letter;
      part.setPartNo(count);
    }
  }
}

}  // namespace

LessonDataPlayer::Queue LessonDataPlayerListeningTest::queueFromData(LessonDocument& document) {
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;
  numberParts(parts, PRACTICE_INITIAL);
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    LessonPart& part = parts[pi];
    const bool actual = part.productFlag != 1;
    queue.push_back({"startPart", [this, pi](const Continuation& next) {
                       const LessonPart& p = data_.parts[pi];
                       // A missing letter or number is stored as an empty value, so that the
                       // previous part's value does not remain in the index.
                       setIndex(0, p.partInitial ? Value(*p.partInitial) : Value());
                       setIndex(1, p.partNo ? Value(*p.partNo) : Value());
                       if (scene_) scene_->startPart(p, next);
                     }});
    if (!part.hasQuestions()) continue;
    const double limit = part.limitTimePart;
    // The recording goes to the first question in play order. With shuffling that need not be the
    // front of the list, so carryPartSound would not do here.
    bool carrySound = !part.material.soundFile.empty();
    for (std::size_t qi : questionOrder(part, part.questionOrder == kRandomOrder)) {
      LessonQuestion& q = part.questions()[qi];
      if (actual) ++numberOfQuestions_;
      // A practice question takes the count of actual questions so far: 0 before the first actual
      // one, 5 after five of them.
      q.setSerialNo(numberOfQuestions_);
      prepareChoices(q);
      if (carrySound) {
        q.setSpeechForPart(part.material.soundFile);
        carrySound = false;
      }
      queue.push_back({"startQuestion", [this, pi, qi, actual, limit](const Continuation& next) {
                         const LessonQuestion& question = data_.parts[pi].questions()[qi];
                         setIndex(2, question.questionNo);
                         currentQuestionData = jsonOf(question);
                         stopwatches.start(QUESTION);
                         if (scene_) scene_->startQuestion(actual, question, limit, next);
                       }});
    }
  }
  return queue;
}

Array LessonDataPlayerListeningTest::getResultForResultBoardContent() const {
  Array rows;
  for (const auto& r : results()) {
    Value row = Value::object();
    row.set("result", resultBoardResultFromResult(r));
    // A result with fewer than two indexes still gives a row, with the absent fields left empty.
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
