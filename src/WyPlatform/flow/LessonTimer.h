#pragma once
// The countdown of one question, answer or preparation time. Counts on a frame scheduler (the
// engine's global juggler unless one is given), never on a scene's pausable one: its owner pauses
// it together with the scene. Reaching zero does not stop it.
#include <cstdint>
#include <functional>
#include <memory>

#include "WyPlatform/flow/IPausable.h"
#include "platform/display/animation/Juggler.h"

namespace lexoria {

class LessonTimer : public IPausable {
public:
  using SecondCallback = std::function<void(std::int32_t secondsLeft)>;
  using UpdateCallback = std::function<void(double secondsLeft)>;

  explicit LessonTimer(double totalTime, SecondCallback onSecondUpdated = {}, UpdateCallback onUpdated = {},
                       platform::JugglerPtr scheduler = nullptr);
  ~LessonTimer() override;
  LessonTimer(const LessonTimer&) = delete;
  LessonTimer& operator=(const LessonTimer&) = delete;

  double remainingTime() const { return remainingTime_; }
  void remainingTime(double seconds);  // reports at once, running or not
  double totalTime() const { return totalTime_; }
  double elapsedTime() const { return totalTime_ - remainingTime_; }
  bool isStarted() const { return ticker_ && ticker_->timer && registeredOn_.lock(); }

  void start();
  void stop();
  void dispose();
  void advanceTime(double seconds);

  bool isPaused() const override { return !isStarted(); }
  void pause() override { stop(); }
  void resume() override { start(); }

  // Factor applied to elapsed time (the developer's fast timers); 1 unless set.
  static void setSpeedFactorSource(std::function<double()> source);
  static bool hasSpeedFactorSource();

protected:
  virtual void timeUpdated();

private:
  struct Ticker : platform::IAnimatable {
    LessonTimer* timer = nullptr;
    void advanceTime(double seconds) override {
      if (timer) timer->advanceTime(seconds);
    }
  };

  double totalTime_;
  double remainingTime_;
  std::int32_t remainingTimeInteger_;
  SecondCallback onSecondUpdated_;
  UpdateCallback onUpdated_;
  platform::JugglerPtr scheduler_;
  std::shared_ptr<Ticker> ticker_;
  std::weak_ptr<platform::Juggler> registeredOn_;
};

}  // namespace lexoria
