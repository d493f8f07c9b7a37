#pragma once
// What the writing and the word-sort players share: the document check walks every question
// with where it stands, the queue starts from the questions numbered in document order, a part
// opens with its step, and the finish goes to the scene.
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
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

  // How the queue is made: the questions numbered, whether they are shuffled and their time limit.
  struct Order {
    bool shuffle = false;
    double limit = 0;
  };
  Order numberQuestions(LessonDocument& document) {
    this->numberOfQuestions_ = QuestionOrder::numberQuestions(document.parts);
    return {document.meta.questionOrder == kRandomOrder,
            std::isnan(document.meta.limitTimeQuestion) ? 0 : document.meta.limitTimeQuestion};
  }

  // The step that opens part `pi`: the part becomes the current one and `start(scene, part,
  // next)` is asked of the scene.
  template <class Start> LessonDataPlayer::Step partStep(std::size_t pi, Start start) {
    return {"startPart", [this, pi, start](const Continuation& next) {
              const LessonPart& p = this->data_.parts[pi];
              this->setCurrentPart(p.partNo ? platform::Value(*p.partNo) : platform::Value());
              platform::Value& arg = this->stepArgument(p.json());
              if (this->scene_) start(*this->scene_, arg, next);
            }};
  }

  void finish() override {
    if (this->scene_) this->scene_->performFinish();
  }
};

}  // namespace lexoria
