#pragma once
// A small single-threaded promise for chains of asynchronous steps. Callbacks never run inside
// resolve, reject or then: each is posted to the main run loop and runs in a later frame step.
//
//   Deferred d;
//   d.promise().then([](const Value& v) { return next(v); })   // Value, void or Promise
//              .otherwise([](const Value& reason) { ... })
//              .done();
//
// A callback that throws rejects the promise it returned, with the exception's message as the
// reason. `done` ends a chain: a rejection that reaches it unhandled goes to the run loop's
// error handler (the uncaught-error path) instead of vanishing.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Value.h"

namespace platform {

class Promise {
public:
  enum class State { Pending, Fulfilled, Rejected };

  static Promise resolved(Value v);
  static Promise rejected(Value reason);

  State state() const { return s_->state; }
  bool isPending() const { return s_->state == State::Pending; }
  // The value or the reason once settled.
  const Value& result() const { return s_->value; }

  // Each callback may return void (the value passes on unchanged for the rejection handler's
  // result: undefined), a Value, or a Promise whose outcome the chain then follows.
  template <class F, class R = std::nullptr_t>
  Promise then(F onFulfilled, R onRejected = nullptr) const;
  template <class R>
  Promise otherwise(R onRejected) const {
    return then(nullptr, std::move(onRejected));
  }
  template <class F = std::nullptr_t, class R = std::nullptr_t>
  void done(F onFulfilled = nullptr, R onRejected = nullptr) const;

private:
  friend class Deferred;
  using Step = std::function<Promise(const Value&)>;
  struct Shared {
    State state = State::Pending;
    Value value;
    std::vector<std::function<void()>> waiting;
  };
  Promise() : s_(std::make_shared<Shared>()) {}
  static void settle(const std::shared_ptr<Shared>& s, State st, Value v);
  static void adopt(const std::shared_ptr<Shared>& target, const Promise& source);
  Promise chain(Step onFulfilled, Step onRejected) const;
  void finish(Step onFulfilled, Step onRejected) const;
  template <class F>
  static Step wrap(F f);

  std::shared_ptr<Shared> s_;
};

// The producing side. Only the first resolve or reject counts.
class Deferred {
public:
  Deferred() = default;
  Promise promise() const { return p_; }
  void resolve(Value v = {}) const;
  void reject(Value reason = {}) const;
  // Follows another promise's outcome.
  void resolveWith(const Promise& other) const;

private:
  Promise p_;
};

template <class F>
Promise::Step Promise::wrap(F f) {
  if constexpr (std::is_same_v<F, std::nullptr_t>) {
    return {};
  } else {
    return [f = std::move(f)](const Value& v) -> Promise {
      using Out = std::invoke_result_t<F&, const Value&>;
      if constexpr (std::is_void_v<Out>) {
        f(v);
        return Promise::resolved(Value());
      } else if constexpr (std::is_same_v<std::decay_t<Out>, Promise>) {
        return f(v);
      } else {
        return Promise::resolved(Value(f(v)));
      }
    };
  }
}

template <class F, class R>
Promise Promise::then(F onFulfilled, R onRejected) const {
  return chain(wrap(std::move(onFulfilled)), wrap(std::move(onRejected)));
}

template <class F, class R>
void Promise::done(F onFulfilled, R onRejected) const {
  finish(wrap(std::move(onFulfilled)), wrap(std::move(onRejected)));
}

}  // namespace platform
