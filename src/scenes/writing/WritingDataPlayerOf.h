#pragma once
// What the writing and the word-sort players share: the document check walks every question
// with where it stands; the queue is the questions numbered in document order, then the parts
// each with its opening step and its questions' steps.
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerOf.h"
#include "scenes/writing/QuestionOrder.h"

namespace lexoria {

template <class Player, class Scene> class WritingDataPlayerOf : public LessonDataPlayerOf<Player, Scene> {
protected:
  using Base = LessonDataPlayerOf<Player, Scene>;
  using Base::Base;

  // `check(question, where)` for every question; `where` reads " (part p, question q)" for the
  // message of the std::runtime_error a check raises.
  template <class Check> static void eachQuestion(const LessonDocument& doc, Check check) {
    for (std::size_t pi = 0; pi < doc.parts.size(); ++pi) {
      const std::vector<LessonQuestion>& questions = doc.parts[pi].questions();
      for (std::size_t qi = 0; qi < questions.size(); ++qi)
        check(questions[qi], " (part " + std::to_string(pi + 1) + ", question " + std::to_string(qi + 1) + ")");
    }
  }

  // The queue: the document checked (Player::validate), the questions numbered in document
  // order, then per part in play order its opening step (the part made the current one, then
  // startPart) and, per question in the part's order (shuffled, or by question number), the
  // steps questionSteps adds.
  LessonDataPlayer::Queue queueFromData(LessonDocument& document) override {
    Player::validate(document);
    LessonDataPlayer::Queue queue;
    std::vector<LessonPart>& parts = document.parts;
    this->numberOfQuestions_ = QuestionOrder::numberQuestions(parts);
    const bool shuffle = document.meta.questionOrder == kRandomOrder;
    const double limit = std::isnan(document.meta.limitTimeQuestion) ? 0 : document.meta.limitTimeQuestion;
    for (std::size_t pi : partOrder(parts, shuffle)) {
      const std::vector<std::size_t> order = questionOrder(parts[pi], shuffle);
      queue.push_back({"startPart", [this, pi](const Continuation& next) {
                         platform::Value& arg = this->stepArgument(Base::jsonOf(this->enterPart(pi)));
                         if (this->scene_) startPart(*this->scene_, arg, next);
                       }});
      for (std::size_t qi : order) questionSteps(queue, pi, qi, limit);
    }
    return queue;
  }
  // The parts' play order; document order unless a player says otherwise.
  virtual std::vector<std::size_t> partOrder(std::vector<LessonPart>& parts, bool /*shuffle*/) {
    return playOrder(parts.size(), false);
  }
  virtual void startPart(Scene& scene, platform::Value& part, const Continuation& next) = 0;
  virtual void questionSteps(LessonDataPlayer::Queue& queue, std::size_t pi, std::size_t qi, double limit) = 0;
};

}  // namespace lexoria
