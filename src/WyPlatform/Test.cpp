/*
 * Compares values, counts the outcomes and sends one line per check to the trace and to an
 * optional observer. The comparing checks hand a verdict, and the text to show if it fails, to one
 * recorder, which keeps the counts that the closing summary reads. The observer is shared by the
 * instances, while the counts belong to one. The step runners are apart from the counting: they
 * chain functions by continuation, so a step that does not call its continuation stops the chain
 * there.
 */
#include "WyPlatform/Test.h"

#include <cmath>
#include <memory>

#include "WyPlatform/Util.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "platform/core/Trace.h"

namespace lexoria {

using platform::Value;

namespace {

bool isPrimitive(const Value& v) { return v.isBool() || v.isNumber() || v.isString(); }

std::string shown(const Value& v) { return v.toString(); }

}  // namespace

namespace {
// The function-local static is built on first use, so an observer can be set before other statics
// of the program are ready.
std::function<void(const std::string&)>& observer() {
  static std::function<void(const std::string&)> o;
  return o;
}
}  // namespace

void Test::setObserver(std::function<void(const std::string&)> o) { observer() = std::move(o); }

void Test::report(const std::string& line) {
  platform::trace(line);
  if (observer()) observer()(line);
}

Test::Test(std::string title) : title_(std::move(title)) { report(title_ + " : test started."); }

// Null and undefined equal each other and nothing else. Two numbers compare as doubles, so NaN
// differs from itself. Mixed primitives both go through toNumber, and an array against a number is
// unequal.
bool Test::looseEquals(const Value& a, const Value& b) {
  if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
  if (a.type() == b.type()) {
    if (a.isNumber()) return a.asNumber() == b.asNumber();
    return a == b;
  }
  if (isPrimitive(a) && isPrimitive(b)) {
    if (a.isString() && b.isString()) return a.asString() == b.asString();
    return a.toNumber() == b.toNumber();
  }
  return false;
}

void Test::record(bool pass, const std::string& label, const std::string& failureDetail) {
  ++count_;
  if (pass) {
    ++passed_;
    report("- ok: " + label);
  } else {
    report("! NG: " + label + failureDetail);
  }
}

void Test::ok(const Value& condition, const std::string& label) { record(condition.truthy(), label, ""); }

void Test::eq(const Value& value, const Value& expected, const std::string& label) {
  record(looseEquals(value, expected), label, " , value: " + shown(value) + " , expected: " + shown(expected));
}

void Test::ne(const Value& value, const Value& expected, const std::string& label) {
  record(!looseEquals(value, expected), label, " , value: " + shown(value) + "  (is matched with expected value)");
}

// Both bounds count as inside: expected 10 with epsilon 2 accepts 8 to 12. A NaN value fails,
// since both comparisons are false.
void Test::within(double value, double expected, double epsilon, const std::string& label) {
  const bool pass = expected - epsilon <= value && value <= expected + epsilon;
  record(pass, label, " , value: " + platform::numberToString(value) + " , expected: " + platform::numberToString(expected));
}

// The counts are not reset, so checks made after this add to the same totals.
void Test::finish() {
  if (passed_ == count_)
    report(title_ + " : all " + std::to_string(count_) + " tests ok.");
  else
    report(title_ + "   " + std::to_string(count_ - passed_) + " of " + std::to_string(count_) +
                    " tests is NG.");
}

void Test::diag(const Value& value, const std::string& label) {
  const std::string text = value.isString() || value.isNullish() ? value.toString() : Util::dump(value);
  if (label.empty())
    report("- DIAG: " + text);
  else
    report("- DIAG  " + label + " : " + text);
}

void Test::sequencialExecute(std::vector<Step> steps, std::size_t startIndex) {
  // Each step becomes a serial function that waits its delay, then runs and goes on.
  std::vector<std::function<void(std::function<void()>)>> functions;
  functions.reserve(steps.size());
  for (auto& step : steps) {
    functions.push_back([step = std::move(step)](std::function<void()> next) {
      // The inner callback copies the step because the outer function stays in the shared list and
      // keeps its own.
      callOnGlobalJuggler(step.delay, [step, next = std::move(next)] {
        platform::trace("[Test] sequencialExecute: " + step.label);
        // A step without a function serves as a plain delay.
        if (step.fn) step.fn();
        next();
      });
    });
  }
  serialExecute(std::move(functions), startIndex);
}

void Test::serialExecute(std::vector<std::function<void(std::function<void()>)>> functions, std::size_t startIndex) {
  auto shared = std::make_shared<std::vector<std::function<void(std::function<void()>)>>>(std::move(functions));
  auto run = std::make_shared<std::function<void(std::size_t)>>();
  // The runner refers to itself weakly; a strong pointer inside its own closure would form a cycle
  // and never be freed.
  std::weak_ptr<std::function<void(std::size_t)>> weakRun = run;
  *run = [shared, weakRun](std::size_t i) {
    if (i >= shared->size()) return;
    // The continuation holds the runner strongly, so the chain survives after serialExecute has
    // returned, for as long as somebody keeps the continuation.
    auto self = weakRun.lock();
    (*shared)[i]([self, i] { (*self)(i + 1); });
  };
  (*run)(startIndex);
}

}  // namespace lexoria
