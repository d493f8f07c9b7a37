#pragma once
// Hands out the questions of one timed speaking part in data order and times each one with a
// wall-clock stopwatch of its own, which is never paused: a question's time includes its popup,
// sounds, pauses and dialogs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lesson/Stopwatches.h"
#include "platform/core/Value.h"

namespace lexoria {

class PronounceQuestionController {
public:
  using QuestionCallback = std::function<void(platform::Value& question)>;

  PronounceQuestionController(platform::Array questions, QuestionCallback onQuestion, std::function<void()> onFinish,
                              std::int32_t startQuestionNum = 1);

  // Hands out the question at the index; with no question the part finishes at once.
  void start();
  // Stores the time of the question left and hands out the next, or finishes the part.
  void next();
  // The current question (an empty object once none is left).
  platform::Value& getNowData();
  // Seconds since the current question was handed out.
  double nowQuestionSeconds() const;

  std::int32_t nowQuestionNum() const { return nowQuestionNum_; }
  std::int32_t nowQuestionTime() const { return nowQuestionTime_; }
  std::int32_t nowQuestionPreTime() const { return nowQuestionPreTime_; }
  std::int32_t lastQuestionNum() const { return static_cast<std::int32_t>(questions_.size()); }
  std::int32_t startQuestionNum() const { return startQuestionNum_; }
  const platform::Array& questionList() const { return questions_; }
  const std::map<std::string, double>& questionAnswerTime() const { return questionAnswerTime_; }

private:
  void setUp();

  platform::Array questions_;
  QuestionCallback onQuestion_;
  std::function<void()> onFinish_;
  std::int32_t startQuestionNum_;
  std::size_t index_ = 0;
  std::int32_t nowQuestionNum_ = 0;
  std::int32_t nowQuestionTime_ = 0;
  std::int32_t nowQuestionPreTime_ = 0;
  std::unique_ptr<Stopwatches> stopwatches_;
  std::map<std::string, double> questionAnswerTime_;
  platform::Value none_ = platform::Value::object();
};

}  // namespace lexoria
