#pragma once
// Calls a function every 10 seconds while a question waits for an answer. Polled from the
// scene's frame handler, so it stops with the frames; suspended time never counts.
#include <cstdint>
#include <functional>
#include <optional>

namespace lexoria {

class QuestionReminder {
public:
  std::int32_t interval = 10000;  // ms

  void start(std::function<void()> func);
  void observe();
  void pause() { pausing_ = true; }
  void resume() { pausing_ = false; }
  void finish();
  void resetTime();

  bool started() const { return started_; }
  bool pausing() const { return pausing_; }

private:
  static std::int32_t now();

  std::optional<std::int32_t> prevTime_;
  bool started_ = false;
  bool pausing_ = false;
  std::function<void()> func_;
};

}  // namespace lexoria
