/*
 * Walks an index through the question list and reports each step by callback. start and next both
 * run setUp before they hand out a question, so the number and time getters already describe it
 * inside the callback. Past the last question the stopwatches are dropped before the finish
 * callback runs, and from then on nowQuestionSeconds gives 0.
 */
#include "scenes/speakingPart/shared/PronounceQuestionController.h"

#include <utility>

namespace lexoria {

using platform::Value;

namespace {
// Whole seconds of a number; 0 for anything else.
std::int32_t whole(const Value& v) { return v.isNumber() ? static_cast<std::int32_t>(v.toNumber()) : 0; }
}  // namespace

PronounceQuestionController::PronounceQuestionController(platform::Array questions, QuestionCallback onQuestion,
                                                         std::function<void()> onFinish, std::int32_t startQuestionNum)
    : questions_(std::move(questions)),
      onQuestion_(std::move(onQuestion)),
      onFinish_(std::move(onFinish)),
      startQuestionNum_(startQuestionNum),
      stopwatches_(std::make_unique<Stopwatches>()) {}

// Needs index_ to be inside the list; both callers check that first. The stopwatch is keyed by the
// question's own number, not by its index.
void PronounceQuestionController::setUp() {
  const Value& q = questions_[index_];
  nowQuestionTime_ = whole(q["question"]["time"]);
  nowQuestionPreTime_ = whole(q["preTime"]);
  nowQuestionNum_ = whole(q["questionNo"]);
  if (stopwatches_) stopwatches_->start(std::to_string(nowQuestionNum_));
}

void PronounceQuestionController::start() {
  if (index_ >= questions_.size()) {
    stopwatches_.reset();
    if (onFinish_) onFinish_();
    return;
  }
  setUp();
  if (onQuestion_) onQuestion_(questions_[index_]);
}

void PronounceQuestionController::next() {
  if (index_ + 1 >= questions_.size()) {
    // Moving the index to the end makes getNowData return the empty object from here on.
    index_ = questions_.size();
    stopwatches_.reset();
    if (onFinish_) onFinish_();
    return;
  }
  // Stored before the index moves, because setUp replaces nowQuestionNum_, which is the key of
  // both the stopwatch and this entry. The factor turns seconds into milliseconds: 12.5 becomes
  // 12500.
  questionAnswerTime_[std::to_string(nowQuestionNum_)] = nowQuestionSeconds() * 1000;
  ++index_;
  setUp();
  if (onQuestion_) onQuestion_(questions_[index_]);
}

Value& PronounceQuestionController::getNowData() { return index_ < questions_.size() ? questions_[index_] : none_; }

double PronounceQuestionController::nowQuestionSeconds() const {
  return stopwatches_ ? stopwatches_->getSeconds(std::to_string(nowQuestionNum_)) : 0;
}

}  // namespace lexoria
