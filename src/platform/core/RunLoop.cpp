/*
 * Runs the program frame by frame: step advances a manual clock, counts the frame and walks the
 * phases in order, calling due timers and registered handlers. Registering gives a LoopToken whose
 * cancel function takes the item out again or marks it cancelled. For the pause between frames,
 * planWait gathers timers and wait sources into a plan, sleepSeconds turns that into a length, and
 * wait sleeps until it has passed or a descriptor is ready. What a handler, timer or source throws
 * goes to reportError, and the others still run.
 */
#include "platform/core/RunLoop.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

namespace platform {

LoopToken& LoopToken::operator=(LoopToken&& o) noexcept {
  if (this != &o) {
    // The registration held so far is cancelled before the new one is taken over.
    reset();
    cancel_ = std::move(o.cancel_);
    o.cancel_ = nullptr;
  }
  return *this;
}

void LoopToken::reset() {
  if (cancel_) {
    // Moved out before the call, so a cancel function that comes back to this token finds it empty
    // and does not run twice.
    auto c = std::move(cancel_);
    cancel_ = nullptr;
    c();
  }
}

namespace {

// A token that takes the item out of the loop's list again while the loop lives.
template <class T, class OnRemove>
LoopToken removalToken(const Lifetime& life, std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item,
                       OnRemove onRemove) {
  std::weak_ptr<T> w = item;
  // The closure refers to the loop's own list, so the lifetime guard must stop it once the loop is
  // gone.
  return LoopToken(life.guard([&list, w, onRemove] {
    auto it = w.lock();
    if (!it) return;
    onRemove(*it);
    std::erase(list, it);
  }));
}

}  // namespace

struct RunLoop::Entry {
  FramePhase phase;
  std::uint64_t id;
  Handler handler;
  bool removed = false;
};

struct RunLoop::Timer {
  double due;
  std::uint64_t id;
  std::function<void()> fn;
  // The frame count when the timer was set; runTimers uses it to hold back timers set during the
  // current frame.
  std::uint64_t armedFrame;
  bool cancelled = false;
};

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

struct RunLoop::WaitSource {
  std::function<void(WaitPlan&)> fn;
};

RunLoop::RunLoop() = default;
// Ended before the lists are destroyed, so tokens that outlive the loop do nothing.
RunLoop::~RunLoop() { life_.end(); }

LoopToken RunLoop::addWaitSource(std::function<void(WaitPlan&)> source) {
  auto s = std::make_shared<WaitSource>(WaitSource{std::move(source)});
  waitSources_.push_back(s);
  return removalToken(life_, waitSources_, s, [](WaitSource&) {});
}

WaitPlan RunLoop::planWait() {
  WaitPlan plan;
  const double now = monotonicClock().now();
  for (const auto& t : timers_)
    if (!t->cancelled) plan.timer = std::min(plan.timer, std::max(0.0, t->due - now));
  plan.within(plan.timer);
  // A copy, since a source may add or remove sources while asked; one removed meanwhile is still
  // asked this time.
  auto sources = waitSources_;
  for (const auto& s : sources) {
    try {
      s->fn(plan);
    } catch (...) {
      plan.within(0);  // a source that cannot tell is taken as busy
      reportError(std::current_exception());
    }
  }
  return plan;
}

double RunLoop::sleepSeconds(const WaitPlan& plan, double untilFrameEnd, double longest) {
  // With 0.5 s planned, at most 0.1 allowed, 0.01 left in the frame and a timer due in 0.03, paced
  // is 0.1 and the result 0.03. A plan of 0 means busy and sleeps just to the frame's end.
  const double paced = plan.seconds > 0 ? std::max(std::min(plan.seconds, longest), untilFrameEnd) : untilFrameEnd;
  return std::max(0.0, std::min(paced, plan.timer));
}

void RunLoop::wait(const WaitPlan& plan, double seconds) {
  // Written this way round so that NaN returns as well.
  if (!(seconds > 0)) return;
  std::vector<pollfd> fds;
  fds.reserve(plan.descriptors.size());
  for (const auto& d : plan.descriptors)
    fds.push_back({d.fd, static_cast<short>((d.read ? POLLIN : 0) | (d.write ? POLLOUT : 0)), 0});
  // To the nanosecond: a timeout in whole milliseconds, rounded up, made every frame of 1/60 s
  // last 17 ms. ppoll never returns before the time.
  if (seconds > 1e6) {
    (void)::ppoll(fds.data(), static_cast<nfds_t>(fds.size()), nullptr, nullptr);
    return;
  }
  // Only bounded lengths get here: infinity has no time_t value, so very long waits went without a
  // timeout above.
  timespec timeout{};
  timeout.tv_sec = static_cast<time_t>(seconds);
  timeout.tv_nsec = static_cast<long>(std::ceil((seconds - static_cast<double>(timeout.tv_sec)) * 1e9));
  // Rounding up can reach a full second, which ppoll rejects as nanoseconds: 1.9999999999 s gives
  // 1 s and 1000000000 ns, carried to 2 s and 0 ns.
  if (timeout.tv_nsec >= 1000000000L) {
    ++timeout.tv_sec;
    timeout.tv_nsec -= 1000000000L;
  }
  (void)::ppoll(fds.data(), static_cast<nfds_t>(fds.size()), &timeout, nullptr);
}

LoopToken RunLoop::add(FramePhase phase, Handler handler) {
  auto e = std::make_shared<Entry>(Entry{phase, nextId_++, std::move(handler)});
  // Stable order: by phase, then by registration.
  auto pos = std::upper_bound(entries_.begin(), entries_.end(), e, [](const auto& a, const auto& b) {
    return static_cast<int>(a->phase) < static_cast<int>(b->phase);
  });
  entries_.insert(pos, e);
  return removalToken(life_, entries_, e, [](Entry& en) { en.removed = true; });
}

LoopToken RunLoop::setTimeout(double seconds, std::function<void()> fn) {
  auto t = std::make_shared<Timer>(Timer{monotonicClock().now() + std::max(0.0, seconds), nextId_++, std::move(fn), frames_});
  timers_.push_back(t);
  std::weak_ptr<Timer> w = t;
  // Touches the timer alone, never the loop, so it needs no lifetime guard. The marked timer
  // leaves the list at the next runTimers.
  return LoopToken([w] {
    if (auto tt = w.lock()) tt->cancelled = true;
  });
}

void RunLoop::post(double seconds, std::function<void()> fn) { setTimeout(seconds, std::move(fn)).release(); }

std::size_t RunLoop::pendingTimers() const {
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; }));
}

void RunLoop::reportError(std::exception_ptr e) {
  if (onError_) {
    onError_(e);
    return;
  }
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    trace(std::string("[ERROR] uncaught: ") + ex.what());
  } catch (...) {
    trace("[ERROR] uncaught non-standard exception");
  }
}

void RunLoop::runTimers() {
  double now = monotonicClock().now();
  // Fire in due order, then creation order; a timer armed in this frame waits for the next.
  std::vector<std::shared_ptr<Timer>> due;
  // Due timers are collected first, because a callback may call setTimeout and so reallocate
  // timers_. The small tolerance lets a timer fire when rounding leaves it just short of its time.
  for (auto& t : timers_)
    if (!t->cancelled && t->due <= now + 1e-9 && t->armedFrame < frames_) due.push_back(t);
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->due < b->due || (a->due == b->due && a->id < b->id);
  });
  for (auto& t : due) {
    // An earlier callback of this batch may have cancelled it.
    if (t->cancelled) continue;
    // Marked before the call, so the timer no longer counts as pending inside its own callback and
    // is erased below even if that throws.
    t->cancelled = true;
    auto fn = std::move(t->fn);
    try {
      if (fn) fn();
    } catch (...) {
      reportError(std::current_exception());
    }
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->cancelled; }),
                timers_.end());
}

void RunLoop::step(double dt) {
  Clock& clock = monotonicClock();
  if (clock.isManual()) clock.advance(dt);
  // Counted before the timers run: one set between steps at count 5 meets 6 here and may fire,
  // while one set during this step stores 6 and waits.
  ++frames_;
  // Handlers added during the frame start with the next one; removed ones stay in the copy and are
  // skipped by their flag.
  auto snapshot = entries_;
  // One index serves all phases because add keeps entries_ sorted by phase.
  std::size_t i = 0;
  for (int phase = 0; phase <= static_cast<int>(FramePhase::Present); ++phase) {
    // Timers go before the handlers registered for the same phase.
    if (static_cast<FramePhase>(phase) == FramePhase::Timers) runTimers();
    for (; i < snapshot.size() && static_cast<int>(snapshot[i]->phase) == phase; ++i) {
      if (snapshot[i]->removed) continue;
      try {
        snapshot[i]->handler(dt);
      } catch (...) {
        reportError(std::current_exception());
      }
    }
  }
}

void RunLoop::stepRealTime() {
  double now = monotonicClock().now();
  // A negative lastReal_ means no earlier frame, and the step then gets 0 instead of the clock's
  // whole reading.
  double dt = lastReal_ < 0 ? 0 : now - lastReal_;
  lastReal_ = now;
  step(dt);
}

}  // namespace platform
