/*
 * Plays a pattern practice one part number at a time. startPart replaces the queue with the steps
 * of that number and runs the first; every question gives two steps, its speech and then its
 * performance. The scene reports the question back through setCurrentQuestion, which sets the data
 * and the timing for its result.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerPatternPractice.h"

#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

void LessonDataPlayerPatternPractice::startPart(int partNo) {
  resetResults();
  queue_ = queueForPart(partNo);
  setCurrentPart(partNo);
  // Comes last, since it takes its step from the queue just built and the part index must already
  // be set.
  next();
}

LessonDataPlayer::Queue LessonDataPlayerPatternPractice::queueForPart(int partNo) {
  Queue queue;
  const bool shuffle = data_.meta.questionOrder == kRandomOrder;
  for (std::size_t pi = 0; pi < data_.parts.size(); ++pi) {
    LessonPart& part = data_.parts[pi];
    // Parts may share a number; all that match are queued, in document order.
    if (part.partNo != partNo) continue;
    queue.push_back({"startPart", [this, pi](const Continuation& next) {
                       if (scene_) scene_->startPart(data_.parts[pi], next);
                     }});
    if (!part.hasQuestions()) continue;
    for (std::size_t qi : questionOrder(part, shuffle)) {
      // The count is not restarted here: after a part with five questions, the next part started
      // begins at 6.
      part.questions()[qi].setSerialNo(++numberOfQuestions_);
      // Both steps copy this lookup and call it when they run. The written return type keeps it
      // returning a reference; without it the lambda would return a copy of the question.
      auto question = [this, pi, qi]() -> const LessonQuestion& { return data_.parts[pi].questions()[qi]; };
      queue.push_back({"startQuestionSpeech", [this, question](const Continuation& next) {
                         if (scene_) scene_->startQuestionSpeech(question(), next);
                       }});
      queue.push_back({"performQuestion", [this, question](const Continuation& next) {
                         const LessonQuestion& q = question();
                         setIndex(1, q.questionNo);
                         if (scene_) scene_->performQuestion(q, next);
                       }});
    }
  }
  return queue;
}

// Restarts the question's stopwatch, so time spent on the speech step before this call is not
// counted.
void LessonDataPlayerPatternPractice::setCurrentQuestion(const LessonQuestion& question) {
  currentQuestionData = jsonOf(question);
  stopwatches.start(QUESTION);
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
