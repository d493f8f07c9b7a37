#pragma once
// Events with a string type and one data value, dispatched to listeners held by identity.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace platform {

class EventDispatcher;

class Event {
public:
  explicit Event(std::string type, bool bubbles = false, Value data = {})
      : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  const Value& data() const { return data_; }
  Value& data() { return data_; }
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }
  void stopPropagation() { stopped_ = true; }
  void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
  bool isPropagationStopped() const { return stopped_; }

private:
  friend class EventDispatcher;
  std::string type_;
  bool bubbles_;
  Value data_;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopped_ = false;
  bool stoppedNow_ = false;
};

// A listener is a shared callable: removal and comparison go by this identity.
using Listener = std::shared_ptr<std::function<void(Event&)>>;
inline Listener makeListener(std::function<void(Event&)> f) {
  return std::make_shared<std::function<void(Event&)>>(std::move(f));
}

class EventDispatcher : public Object {
public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher() override = default;

  // Adding the same listener twice for one type keeps one entry.
  void addEventListener(const std::string& type, const Listener& listener);
  // Convenience: wraps the callable and returns the handle to remove it with.
  Listener addEventListener(const std::string& type, std::function<void(Event&)> f);
  void removeEventListener(const std::string& type, const Listener& listener);
  void removeEventListeners(const std::string& type = {});  // all types when empty
  bool hasEventListener(const std::string& type) const;
  bool hasEventListener(const std::string& type, const Listener& listener) const;

  // Calls this object's listeners, then the bubble parents' when the event bubbles.
  void dispatchEvent(Event& event);
  void dispatchEventWith(const std::string& type, bool bubbles = false, const Value& data = {});

protected:
  // The next dispatcher up the bubbling chain (display objects answer their parent).
  virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
  void invoke(Event& event);
  std::map<std::string, std::vector<Listener>, std::less<>> listeners_;
};

}  // namespace platform
