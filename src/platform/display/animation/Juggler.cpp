/*
 * Keeps a list of animatables and advances them in order while their callbacks may add or remove
 * entries. Each entry carries the first epoch and first engine frame in which it may run, and
 * advanceTime passes over those that are still early. Removal only empties a slot; advanceTime
 * compacts the list after its loop. The epoch and frame counters are shared by all jugglers
 * without locking, so jugglers must be used from one thread.
 */
#include "platform/display/animation/Juggler.h"

#include <algorithm>
#include <limits>

#include "platform/core/RunLoop.h"
#include "platform/display/DisplayError.h"

namespace platform {

namespace {
// Depth of advances in progress (jugglers nest) and the number of outermost advances begun.
int gAdvanceDepth = 0;
std::uint64_t gEpoch = 0;
// Engine frames: while one is open, additions wait for the next one.
std::uint64_t gFrame = 0;
bool gFrameOpen = false;

std::function<void()> toCallback(const Value& v) {
  if (!v.isFunction()) return nullptr;
  return [v] { v.call({}); };
}
}  // namespace

// Raising the number admits the entries stamped during the previous frame.
void Juggler::beginFrame() {
  ++gFrame;
  gFrameOpen = true;
}

void Juggler::endFrame() { gFrameOpen = false; }

Juggler::Juggler() = default;
Juggler::~Juggler() = default;

// Ignores null, itself and duplicates. Something added in open frame 12 outside an advance gets
// start frame 13, so the advance of frame 12 skips it; added during epoch 5 it also waits for
// epoch 6. A stamp of 0 means no wait.
void Juggler::add(std::shared_ptr<IAnimatable> object) {
  if (!object || object.get() == this || contains(object.get())) return;
  // During an advance, start with the next outermost advance.
  objects_.push_back({std::move(object), gAdvanceDepth > 0 ? gEpoch + 1 : 0, gFrameOpen ? gFrame + 1 : 0});
}

// Empties the slot instead of erasing it, because a callback may call this while advanceTime is
// walking the list by index.
void Juggler::remove(const IAnimatable* object) {
  for (auto& e : objects_)
    if (e.object.get() == object) e.object.reset();
}

bool Juggler::contains(const IAnimatable* object) const {
  return std::any_of(objects_.begin(), objects_.end(), [&](const Entry& e) { return e.object.get() == object; });
}

void Juggler::removeTweens(const Object* target) {
  if (!target) return;
  for (auto& e : objects_)
    if (auto* t = dynamic_cast<Tween*>(e.object.get()); t && t->targetPointer() == target) e.object.reset();
}

// Unlike contains, this leaves out a tween that is complete but still holds its slot.
bool Juggler::containsTweens(const Object* target) const {
  return target && std::any_of(objects_.begin(), objects_.end(), [&](const Entry& e) {
           auto* t = dynamic_cast<Tween*>(e.object.get());
           return t && t->targetPointer() == target && !t->isComplete();
         });
}

// Searches this juggler's own entries only, not those of nested jugglers.
bool Juggler::removeByID(std::uint32_t id) {
  for (auto& e : objects_) {
    if (auto* t = dynamic_cast<Tween*>(e.object.get()); t && t->id() == id) {
      e.object.reset();
      return true;
    }
    if (auto* d = dynamic_cast<DelayedCall*>(e.object.get()); d && d->id() == id) {
      e.object.reset();
      return true;
    }
  }
  return false;
}

void Juggler::purge() {
  for (auto& e : objects_) e.object.reset();
}

DelayedCallPtr Juggler::delayedCall(std::function<void()> call, double delay) {
  auto d = std::make_shared<DelayedCall>(std::move(call), delay, 1);
  add(d);
  return d;
}

DelayedCallPtr Juggler::repeatCall(std::function<void()> call, double interval, int repeatCount) {
  auto d = std::make_shared<DelayedCall>(std::move(call), interval, repeatCount);
  add(d);
  return d;
}

// The transition is read first because the Tween constructor takes it. Any key that is not an
// option is animated if its value is a number and skipped otherwise.
TweenPtr Juggler::tween(std::shared_ptr<Object> target, double time, const Value& props) {
  std::string transition = props["transition"].isString() ? props["transition"].asString() : Transitions::LINEAR;
  auto t = std::make_shared<Tween>(std::move(target), time, transition);
  for (const auto& [key, value] : props.obj()) {
    if (key == "transition") continue;
    if (key == "delay") t->setDelay(value.toNumber());
    else if (key == "repeatCount") t->setRepeatCount(static_cast<int>(value.toNumber()));
    else if (key == "repeatDelay") t->setRepeatDelay(value.toNumber());
    else if (key == "reverse") t->setReverse(value.truthy());
    else if (key == "roundToInt") t->setRoundToInt(value.truthy());
    else if (key == "onStart") t->setOnStart(toCallback(value));
    else if (key == "onUpdate") t->setOnUpdate(toCallback(value));
    else if (key == "onRepeat") t->setOnRepeat(toCallback(value));
    else if (key == "onComplete") t->setOnComplete(toCallback(value));
    else if (value.isNumber()) t->animate(key, value.asNumber());
  }
  add(t);
  return t;
}

// Only the outermost call opens a new epoch; nested jugglers run within it, so an entry added to a
// nested one before its turn still waits.
void Juggler::advanceTime(double seconds) {
  if (gAdvanceDepth == 0) ++gEpoch;
  ++gAdvanceDepth;
  elapsed_ += seconds;
  // Entries added during this pass land past `n` and wait for their epoch.
  std::size_t n = objects_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The copy keeps the object alive if its own callback removes it.
    std::shared_ptr<IAnimatable> o = objects_[i].object;
    if (!o || objects_[i].startEpoch > gEpoch || objects_[i].startFrame > gFrame) continue;
    if (o->isAnimationComplete()) {
      objects_[i].object.reset();
      continue;
    }
    try {
      o->advanceTime(seconds);
    } catch (...) {
      // An exception is reported and the remaining entries still advance. The one that threw keeps
      // its slot unless it is complete, as a one-shot DelayedCall is before it runs its function.
      RunLoop::main().reportError(std::current_exception());
    }
    // The slot is compared again because the callback may have emptied it or changed the list.
    if (o->isAnimationComplete() && i < objects_.size() && objects_[i].object == o) objects_[i].object.reset();
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const Entry& e) { return !e.object; }),
                 objects_.end());
  --gAdvanceDepth;
}

// Takes the smallest wait: a call with 0.2 s left beside a nested juggler due in 0.1 s gives 0.1,
// and one unfinished tween makes it 0. Completed entries are ignored, so a cancelled call does not
// wake the loop.
double Juggler::secondsUntilDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Entry& e : objects_) {
    const IAnimatable* o = e.object.get();
    if (!o || o->isAnimationComplete()) continue;
    if (const auto* call = dynamic_cast<const DelayedCall*>(o))
      due = std::min(due, call->totalTime() - call->currentTime());
    else if (const auto* nested = dynamic_cast<const Juggler*>(o))
      due = std::min(due, nested->secondsUntilDue());
    else
      return 0;
  }
  return std::max(0.0, due);
}

// Counts filled slots, as emptied ones stay in the list until the next advance.
std::size_t Juggler::size() const {
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const Entry& e) { return e.object != nullptr; }));
}

}  // namespace platform
