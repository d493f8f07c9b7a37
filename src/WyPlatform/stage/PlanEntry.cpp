/*
 * Turns typed plan entries into the plain keyed values that StageCarpenter reads. toPlan converts
 * a list entry by entry, and an entry with an inner list calls toPlan again, so the nesting
 * follows the tree of the screen. A key is written only when its field was filled in, because the
 * carpenter chooses what to build from the keys it finds.
 */
#include "WyPlatform/stage/PlanEntry.h"

namespace lexoria {

using namespace platform;

Value PlanState::toValue() const {
  Value v = Value::object();
  const std::pair<const char*, const std::optional<double>*> numbers[] = {
      {"x", &x}, {"y", &y}, {"alpha", &alpha}, {"scaleX", &scaleX}, {"scaleY", &scaleY}, {"rotation", &rotation}};
  // The test is on the optional and not on the number, so an x of 0 is written as 0 while an empty
  // x leaves the object's own x alone.
  for (const auto& [key, value] : numbers)
    if (*value) v.set(key, **value);
  if (visible) v.set("visible", *visible);
  return v;
}

Value PlanEntry::toValue() const {
  Value e = Value::object();
  if (!id.empty()) e.set("id", id);
  // The carpenter passes the parent to a creator; the wrapper drops that argument, since typed
  // creators take none.
  if (creator)
    e.set("creator", Value::function([make = creator](const std::vector<Value>&) { return Value::reference(make()); }));
  if (!inner.empty()) e.set("inner", toPlan(inner));
  if (button) e.set("button", Value::function([call = button](const std::vector<Value>&) {
                      call();
                      return Value();
                    }));
  if (!text.empty()) e.set("text", text);
  if (!name.empty()) e.set("name", name);
  if (!down.empty()) e.set("down", down);
  if (!atlasName.empty()) e.set("atlasName", atlasName);
  if (quad) {
    e.set("width", quad->width);
    e.set("height", quad->height);
  }
  if (color) e.set("color", static_cast<double>(*color));
  // The style must still exist at this point, as it is read through a plain pointer.
  if (baseStyle) e.set("baseStyle", *baseStyle);
  if (style.isObject()) e.set("style", style);
  if (fontSize) e.set("fontSize", *fontSize);
  if (maxWidth) e.set("maxWidth", *maxWidth);
  if (maxHeight) e.set("maxHeight", *maxHeight);
  if (!pivotX.isUndefined()) e.set("pivotX", pivotX);
  if (!pivotY.isUndefined()) e.set("pivotY", pivotY);
  if (touchable) e.set("touchable", true);
  if (start) e.set("start", start->toValue());
  if (transition) e.set("transition", transition->toValue());
  if (dismiss) e.set("dismiss", dismiss->toValue());
  if (time != 0) e.set("time", time);
  if (dismissTime != 0) e.set("dismissTime", dismissTime);
  if (lazyStart) e.set("lazyStart", true);
  return e;
}

Value toPlan(const std::vector<PlanEntry>& entries) {
  Value plan = Value::array();
  for (const auto& entry : entries) plan.push(entry.toValue());
  return plan;
}

}  // namespace lexoria
