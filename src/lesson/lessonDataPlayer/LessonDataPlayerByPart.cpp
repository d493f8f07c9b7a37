/*
 * Turns the parts a subclass accepts into a queue of steps that each hand one part to the step
 * callback. queueParts fills the queue and both stock lists together, and each step moves the
 * current type and number on before calling back. finish reports the end with a null part.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerByPart.h"

#include <utility>

namespace lexoria {

std::string_view nameOf(PartStep step) { return step == PartStep::Next ? "next" : "finish"; }

LessonDataPlayerByPart::LessonDataPlayerByPart(platform::Value document, const std::string& lessonId,
                                               StepCallback onStep)
    : LessonDataPlayer(std::move(document), lessonId), onStep_(std::move(onStep)) {}

bool LessonDataPlayerByPart::queueParts(int first, const std::function<bool(std::size_t pi)>& take) {
  lessonName_ = data_.meta.lessonName;
  nowPartType_ = -1;
  nowPartNo_ = first;
  lastPartNo_ = 0;
  stock_.clear();
  stockParts_.clear();
  queue_.clear();
  for (std::size_t pi = 0; pi < data_.parts.size(); ++pi) {
    // The number is tested first, so `take`, which may have side effects, sees only parts numbered
    // `first` or more.
    if (partNumber(data_.parts[pi]) < first || !take(pi)) continue;
    stockParts_.push_back(&data_.parts[pi]);
    stock_.push_back(partObject(pi));
  }
  if (stock_.empty()) return false;
  nowPartType_ = stockParts_.front()->partType;
  // With `first` 2 and queued parts 3 and 5, nowPartNo_ stays 2 until the first step runs, and
  // isLast turns true at 5.
  lastPartNo_ = partNumber(*stockParts_.back());
  for (std::size_t i = 0; i < stock_.size(); ++i) {
    queue_.push_back(Step{"next", [this, part = stockParts_[i], object = stock_[i]](const Continuation&) {
                            nowPartType_ = part->partType;
                            nowPartNo_ = partNumber(*part);
                            partBegins();
                            if (onStep_) onStep_(object, SCENE_TYPE_NEXT);
                          }});
  }
  return true;
}

void LessonDataPlayerByPart::finish() {
  if (onStep_) onStep_(nullptr, SCENE_TYPE_FINISH);
}

}  // namespace lexoria
