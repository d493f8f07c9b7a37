/*
 * Builds a tween from the properties that are set, hands it to the given juggler to run, and
 * returns it to the caller.
 */
#include "WyPlatform/scene/SceneTween.h"

namespace lexoria {

using namespace platform;

TweenPtr tween(Juggler& on, const DisplayObjectPtr& target, double time, const TweenProps& props,
               std::function<void()> then) {
  auto t = make<Tween>(target, time);
  if (props.transition) t->setTransition(props.transition);
  if (props.delay > 0) t->setDelay(props.delay);
  const std::pair<const char*, const std::optional<double>*> named[] = {
      {"x", &props.x},           {"y", &props.y},           {"alpha", &props.alpha},
      {"scaleX", &props.scaleX}, {"scaleY", &props.scaleY}, {"rotation", &props.rotation},
      {"width", &props.width},   {"height", &props.height}};
  // The test is for presence, not for zero: an alpha of 0 is animated as a fade-out, an empty one
  // is skipped.
  for (const auto& [name, value] : named)
    if (*value) t->animate(name, **value);
  if (props.scale) t->scaleTo(*props.scale);
  if (then) t->setOnComplete(std::move(then));
  on.add(t);
  return t;
}

}  // namespace lexoria
