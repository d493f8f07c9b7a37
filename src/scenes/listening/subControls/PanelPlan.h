#pragma once
// Small builders for the stage plans of the listening panels and scenes: entries that place
// objects made beforehand, state objects and button listeners.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Event.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria::panelplan {

inline platform::Listener listener(std::function<void()> f) {
  return std::make_shared<std::function<void(platform::Event&)>>([f = std::move(f)](platform::Event&) { f(); });
}

inline platform::Value state(std::initializer_list<std::pair<const char*, platform::Value>> entries) {
  platform::Value v = platform::Value::object();
  for (const auto& [k, value] : entries) v.set(k, value);
  return v;
}

struct Motion {
  platform::Value transition;
  double time = 0;
  platform::Value dismiss;
  double dismissTime = 0;
  bool lazyStart = true;
};

inline void applyMotion(platform::Value& e, const Motion& m) {
  if (m.transition.isObject()) e.set("transition", m.transition);
  if (m.dismiss.isObject()) e.set("dismiss", m.dismiss);
  e.set("time", m.time);
  e.set("dismissTime", m.dismissTime > 0 ? m.dismissTime : m.time);
  if (m.lazyStart) e.set("lazyStart", true);
}

// An entry that places `object` (made beforehand) with its start state and motion.
inline platform::Value entry(const std::string& id, std::shared_ptr<platform::DisplayObject> object,
                             platform::Value start, const Motion& motion = {}, bool touchable = false,
                             const char* pivotX = nullptr, const char* pivotY = nullptr) {
  platform::Value e = platform::Value::object();
  if (!id.empty()) e.set("id", id);
  e.set("creator", platform::Value::function([object](const std::vector<platform::Value>&) {
          return platform::Value::reference(object);
        }));
  e.set("start", std::move(start));
  applyMotion(e, motion);
  if (touchable) e.set("touchable", true);
  if (pivotX) e.set("pivotX", pivotX);
  if (pivotY) e.set("pivotY", pivotY);
  return e;
}

// A container made by the plan, holding `inner`.
inline platform::Value container(const std::string& id, platform::Value inner, platform::Value start,
                                 const Motion& motion = {}) {
  platform::Value e = platform::Value::object();
  e.set("id", id);
  e.set("inner", std::move(inner));
  e.set("start", std::move(start));
  applyMotion(e, motion);
  return e;
}

}  // namespace lexoria::panelplan
