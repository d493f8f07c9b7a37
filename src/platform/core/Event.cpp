/*
 * Keeps listeners by event type and calls them in the order they were added. dispatchEvent sets
 * the target, runs this object's listeners through invoke and then, for a bubbling event, climbs
 * the bubbleParent chain with the same invoke. The stop flags live in the event, so a listener
 * steers the dispatch through the object it is given.
 */
#include "platform/core/Event.h"

#include <algorithm>

namespace platform {

void EventDispatcher::addEventListener(const std::string& type, const Listener& listener) {
  if (!listener) return;
  auto& list = listeners_[type];
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

Listener EventDispatcher::addEventListener(const std::string& type, std::function<void(Event&)> f) {
  Listener l = makeListener(std::move(f));
  addEventListener(type, l);
  return l;
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
  // Empty lists go at once, which is why invoke must look the type up afresh.
  if (list.empty()) listeners_.erase(it);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
  if (type.empty())
    listeners_.clear();
  else
    listeners_.erase(type);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  auto it = listeners_.find(type);
  return it != listeners_.end() && !it->second.empty();
}

bool EventDispatcher::hasEventListener(const std::string& type, const Listener& listener) const {
  auto it = listeners_.find(type);
  return it != listeners_.end() && std::find(it->second.begin(), it->second.end(), listener) != it->second.end();
}

void EventDispatcher::invoke(Event& event) {
  auto it = listeners_.find(event.type());
  if (it == listeners_.end()) return;
  // A copy, so listeners may add or remove listeners while being called; a listener removed
  // during this dispatch is no longer called.
  std::vector<Listener> snapshot = it->second;
  event.currentTarget_ = this;
  for (const Listener& l : snapshot) {
    if (event.stoppedNow_) break;
    // The last listener may have removed the whole type, so an iterator kept from before the call
    // could be dangling.
    auto cur = listeners_.find(event.type());
    if (cur == listeners_.end()) break;
    if (std::find(cur->second.begin(), cur->second.end(), l) == cur->second.end()) continue;
    (*l)(event);
  }
}

void EventDispatcher::dispatchEvent(Event& event) {
  // Keep this object alive through its own listeners (one may drop the last owner).
  std::shared_ptr<Object> keep = weak_from_this().lock();
  event.target_ = this;
  // Cleared so that one event object can be dispatched again after having been stopped.
  event.stopped_ = event.stoppedNow_ = false;
  invoke(event);
  if (!event.bubbles()) return;
  std::vector<std::shared_ptr<Object>> chainKeep;
  // stopPropagation only ends this climb: the remaining listeners of the current object still run,
  // while stopImmediatePropagation skips those too.
  for (EventDispatcher* p = bubbleParent(); p && !event.stopped_; p = p->bubbleParent()) {
    // Held until the dispatch ends, because the loop asks this parent for its own parent after its
    // listeners have run.
    chainKeep.push_back(p->weak_from_this().lock());
    p->invoke(event);
  }
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, const Value& data) {
  Event e(type, bubbles, data);
  dispatchEvent(e);
}

}  // namespace platform
