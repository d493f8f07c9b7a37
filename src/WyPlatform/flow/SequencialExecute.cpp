/*
 * Walks a list of steps with one cursor: next() takes a step and gives it a continuation that
 * calls next() again, so the steps drive the flow and not a loop. The owner makes the first call.
 * A call past the end does nothing; one made during a pause is only remembered, and resume() then
 * carries it out.
 */
#include "WyPlatform/flow/SequencialExecute.h"

#include <stdexcept>

#include "WyPlatform/flow/GlobalDelay.h"
#include "platform/core/Trace.h"

namespace lexoria {

namespace {
SequencialExecute::Scheduler& schedulerSlot() {
  static SequencialExecute::Scheduler s;
  return s;
}
}  // namespace

void SequencialExecute::setScheduler(Scheduler s) { schedulerSlot() = std::move(s); }

std::shared_ptr<SequencialExecute> SequencialExecute::create(std::vector<platform::Value> steps, std::string name) {
  return std::shared_ptr<SequencialExecute>(new SequencialExecute(std::move(steps), std::move(name)));
}

SequencialExecute::SequencialExecute(std::vector<platform::Value> steps, std::string name)
    : _sequence(std::move(steps)), _name(std::move(name)) {}

void SequencialExecute::next() {
  if (front_ >= _sequence.size()) return;
  if (_isPaused) {
    isBlockedByPause = true;
    return;
  }
  // The cursor moves before the step runs, because a function step may call its continuation at
  // once and re-enter next().
  platform::Value step = std::move(_sequence[front_++]);
  ++_index;
  // A pending wait does not keep the sequence alive; once its owner drops it, the continuation
  // does nothing.
  std::weak_ptr<SequencialExecute> weak = weak_from_this();
  auto proceed = [weak] {
    if (auto self = weak.lock()) self->next();
  };
  if (step.isFunction()) {
    step.call({platform::Value::function([proceed](const std::vector<platform::Value>&) {
      proceed();
      return platform::Value();
    })});
  } else if (step.isNumber()) {
    if (schedulerSlot())
      schedulerSlot()(step.asNumber(), proceed);
    else
      callOnGlobalJuggler(step.asNumber(), proceed);
  } else if (step.isString()) {
    platform::trace("[SequencialExecute] " + _name + " " + std::to_string(_index) + ": " + step.asString());
    next();
  } else {
    throw std::logic_error("[SequencialExecute] " + _name + " " + std::to_string(_index) +
                           ": undefined sequence type found.");
  }
}

void SequencialExecute::resume() {
  _isPaused = false;
  if (isBlockedByPause) {
    isBlockedByPause = false;
    next();
  }
}

}  // namespace lexoria
