/*
 * Settles promises and links them into chains through shared state that copies of a Promise have
 * in common. chain creates the next promise and queues a callback that runs the matching step,
 * then adopt passes the step's outcome on. Callbacks wait in the source's list until settle hands
 * them to the main run loop.
 */
#include "platform/data/Promise.h"

#include <stdexcept>

#include "platform/core/RunLoop.h"

namespace platform {

Promise Promise::resolved(Value v) {
  Promise p;
  p.s_->state = State::Fulfilled;
  p.s_->value = std::move(v);
  return p;
}

Promise Promise::rejected(Value reason) {
  Promise p;
  p.s_->state = State::Rejected;
  p.s_->value = std::move(reason);
  return p;
}

void Promise::settle(const std::shared_ptr<Shared>& s, State st, Value v) {
  // Later attempts to settle are ignored, so the first outcome stands.
  if (s->state != State::Pending) return;
  s->state = st;
  s->value = std::move(v);
  auto waiting = std::move(s->waiting);
  s->waiting.clear();
  for (auto& w : waiting) RunLoop::main().post(0, std::move(w));
}

void Promise::adopt(const std::shared_ptr<Shared>& target, const Promise& source) {
  auto src = source.s_;
  if (src == target) {
    // Without this check the promise would wait for itself and stay pending.
    settle(target, State::Rejected, Value("A promise cannot resolve with itself"));
    return;
  }
  auto pass = [target, src] { settle(target, src->state, src->value); };
  if (src->state == State::Pending)
    src->waiting.push_back(pass);
  else
    pass();  // already inside a posted callback: settling here is still asynchronous
}

namespace {

std::string messageOf(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

Promise Promise::chain(Step onFulfilled, Step onRejected) const {
  Promise next;
  auto src = s_;
  auto target = next.s_;
  auto run = [src, target, onFulfilled = std::move(onFulfilled), onRejected = std::move(onRejected)] {
    const Step& step = src->state == State::Fulfilled ? onFulfilled : onRejected;
    // With no handler for this outcome, state and value pass on unchanged, so a rejection travels
    // down the chain to the first rejection handler.
    if (!step) {
      settle(target, src->state, src->value);
      return;
    }
    try {
      adopt(target, step(src->value));
    } catch (...) {
      settle(target, State::Rejected, Value(messageOf(std::current_exception())));
    }
  };
  if (src->state == State::Pending)
    src->waiting.push_back(std::move(run));
  else
    RunLoop::main().post(0, std::move(run));
  return next;
}

void Promise::finish(Step onFulfilled, Step onRejected) const {
  Promise end = chain(std::move(onFulfilled), std::move(onRejected));
  auto s = end.s_;
  auto report = [s] {
    if (s->state == State::Rejected)
      RunLoop::main().reportError(std::make_exception_ptr(std::runtime_error(
          "Unhandled promise rejection: " + s->value.toString())));
  };
  // The promise from chain is still pending here, because its callback is posted and not run at
  // once. Adding to the list directly therefore does not miss the outcome.
  s->waiting.push_back(report);
}

void Deferred::resolve(Value v) const { Promise::settle(p_.s_, Promise::State::Fulfilled, std::move(v)); }
void Deferred::reject(Value reason) const { Promise::settle(p_.s_, Promise::State::Rejected, std::move(reason)); }
void Deferred::resolveWith(const Promise& other) const { Promise::adopt(p_.s_, other); }

}  // namespace platform
