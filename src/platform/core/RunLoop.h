#pragma once
// The one frame loop of the process. Each step runs the phases in a fixed order; subsystems
// register handlers for their phase. One-shot timers fire in the Timers phase. Between frames
// the real loop waits for what its wait sources name: a still screen costs no frames.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"

namespace platform {

enum class FramePhase {
  OsEvents,    // SDL events
  Input,       // touch, wheel and key dispatch
  EnterFrame,  // "enterFrame" on the display tree
  Juggler,     // the global juggler
  Network,     // HTTP transfers
  Timers,      // due one-shot timers
  Microphone,  // captured samples
  Validation,  // UI-kit deferred validation
  Draw,        // the display tree
  Overlay,     // native overlay (video)
  Present,
};

// Removes its handler or timer when reset or destroyed.
class LoopToken {
public:
  LoopToken() = default;
  explicit LoopToken(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  LoopToken(LoopToken&& o) noexcept : cancel_(std::move(o.cancel_)) { o.cancel_ = nullptr; }
  LoopToken& operator=(LoopToken&& o) noexcept;
  LoopToken(const LoopToken&) = delete;
  LoopToken& operator=(const LoopToken&) = delete;
  ~LoopToken() { reset(); }
  void reset();
  // Keeps the registration for the loop's lifetime.
  void release() { cancel_ = nullptr; }
  explicit operator bool() const { return static_cast<bool>(cancel_); }

private:
  std::function<void()> cancel_;
};

// How soon the next frame is needed and what may end the wait for it: each wait source adds
// its part before the real loop waits.
struct WaitPlan {
  struct Descriptor {
    int fd;
    bool read, write;
  };
  double seconds = std::numeric_limits<double>::infinity();  // from now; 0: the next frame as usual
  // The next one-shot timer alone, from now (also in `seconds`): what wakes the loop inside a
  // frame period.
  double timer = std::numeric_limits<double>::infinity();
  std::vector<Descriptor> descriptors;
  void within(double s) { seconds = std::min(seconds, std::max(0.0, s)); }
  void watch(int fd, bool read = true, bool write = false) {
    if (fd >= 0) descriptors.push_back({fd, read, write});
  }
};

class RunLoop {
public:
  using Handler = std::function<void(double dt)>;
  using ErrorHandler = std::function<void(std::exception_ptr)>;

  static RunLoop& main();

  RunLoop();
  ~RunLoop();

  [[nodiscard]] LoopToken add(FramePhase phase, Handler handler);

  // One-shot timer, due `seconds` after now on the monotonic clock; fires in a later step's
  // Timers phase, never synchronously. The handle cancels it.
  [[nodiscard]] LoopToken setTimeout(double seconds, std::function<void()> fn);
  // Same, without a handle: lives until it fires.
  void post(double seconds, std::function<void()> fn);

  // Advances a manual clock by dt (a steady clock is left alone), then runs every phase.
  void step(double dt);
  // Steps from the real elapsed time since the previous call.
  void stepRealTime();
  std::uint64_t frameCount() const { return frames_; }
  std::size_t pendingTimers() const;

  // Where exceptions escaping a handler go; by default they are traced and swallowed.
  void setErrorHandler(ErrorHandler h) { onError_ = std::move(h); }
  void reportError(std::exception_ptr e);

  // Asked before the real loop waits between frames (tests step by hand and never ask).
  [[nodiscard]] LoopToken addWaitSource(std::function<void(WaitPlan&)> source);
  // Every wait source's part and the next timer due.
  WaitPlan planWait();
  // How long the real loop sleeps after a step, `untilFrameEnd` before its frame period ends:
  // busy (a plan of 0) to the period's end; otherwise until the plan's time, at least to the
  // period's end and at most `longest`. A timer due sooner wakes it at its time, so that a chain
  // of short timers does not cost a frame a link.
  static double sleepSeconds(const WaitPlan& plan, double untilFrameEnd, double longest);
  // Blocks until a descriptor of the plan is ready or `seconds` have passed.
  static void wait(const WaitPlan& plan, double seconds);

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

private:
  struct Entry;
  struct Timer;
  struct WaitSource;
  void runTimers();
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<std::shared_ptr<WaitSource>> waitSources_;
  std::vector<std::shared_ptr<Timer>> timers_;
  std::uint64_t nextId_ = 1;
  std::uint64_t frames_ = 0;
  double lastReal_ = -1;
  bool quit_ = false;
  ErrorHandler onError_;
  Lifetime life_;
};

}  // namespace platform
