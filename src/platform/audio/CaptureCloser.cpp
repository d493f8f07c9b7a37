// The closing thread of capture sources (see retireCaptureSource).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/CaptureBackend.h"

namespace platform {

namespace {

class Closer {
public:
  void retire(std::unique_ptr<CaptureSource> source) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(source));
    ++pending_;
    if (!started_) {
      started_ = true;
      // Detached: a close that never returns must not hold the process's exit either.
      std::thread([this] { run(); }).detach();
    }
    wake_.notify_all();
  }
  std::size_t pending() {
    std::lock_guard lock(mutex_);
    return pending_;
  }
  void waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }
  bool waitIdle(double seconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return pending_ == 0; });
  }

private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !queue_.empty(); });
      auto source = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      source.reset();
      lock.lock();
      --pending_;
      if (pending_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::unique_ptr<CaptureSource>> queue_;
  std::size_t pending_ = 0;
  bool started_ = false;
};

// Never destroyed: its thread may still be inside a close when the process ends.
Closer& closer() {
  static auto* c = new Closer;
  return *c;
}

}  // namespace

void retireCaptureSource(std::unique_ptr<CaptureSource> source) {
  if (source) closer().retire(std::move(source));
}
std::size_t captureClosesPending() { return closer().pending(); }
void waitForCaptureCloses() { closer().waitIdle(); }
bool waitForCaptureCloses(double seconds) { return closer().waitIdle(seconds); }

}  // namespace platform
