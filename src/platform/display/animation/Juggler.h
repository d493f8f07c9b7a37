#pragma once
// Advances animatables (tweens, delayed calls, movie clips, other jugglers) once per frame.
// Anything added during a frame of the engine, or while any juggler is advancing, starts
// at the next frame's advance, so a delayed call of 0 s made in frame N fires in frame N+1;
// animatables advance in the order they were added.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/display/animation/DelayedCall.h"
#include "platform/display/animation/IAnimatable.h"
#include "platform/display/animation/Tween.h"

namespace platform {

class Juggler : public IAnimatable, public Object {
public:
  Juggler();
  ~Juggler() override;

  void add(std::shared_ptr<IAnimatable> object);
  void remove(const IAnimatable* object);
  bool contains(const IAnimatable* object) const;
  void removeTweens(const Object* target);
  bool containsTweens(const Object* target) const;
  // Removes the tween or delayed call with that id; false when none.
  bool removeByID(std::uint32_t id);
  void purge();

  DelayedCallPtr delayedCall(std::function<void()> call, double delay);
  DelayedCallPtr repeatCall(std::function<void()> call, double interval, int repeatCount = 0);
  // props: target properties to animate (numbers) and the options "transition", "delay",
  // "repeatCount", "repeatDelay", "reverse", "roundToInt", "onStart", "onUpdate",
  // "onRepeat", "onComplete" (functions). Throws DisplayError for an unknown transition.
  TweenPtr tween(std::shared_ptr<Object> target, double time, const Value& props);

  void advanceTime(double seconds) override;
  double elapsedTime() const { return elapsed_; }
  // The engine brackets each frame with these.
  static void beginFrame();
  static void endFrame();
  std::size_t size() const;
  // Seconds until it has work to do: a delayed call's time left, 0 for anything that moves every
  // frame (a tween, a clip); infinity when empty. What the real loop may wait for.
  virtual double secondsUntilDue() const;

private:
  struct Entry {
    std::shared_ptr<IAnimatable> object;
    std::uint64_t startEpoch;  // advanced only from this outermost advance on
    std::uint64_t startFrame;  // and from this engine frame on
  };
  std::vector<Entry> objects_;
  double elapsed_ = 0;
};

using JugglerPtr = std::shared_ptr<Juggler>;

}  // namespace platform
