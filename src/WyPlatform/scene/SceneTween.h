#pragma once
// Typed tween properties and the one function that turns them into a tween on a given
// juggler: a scene's own scheduler, or the one a panel was handed by its scene.
#include <functional>
#include <optional>

#include "platform/display/animation/Juggler.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

// The end values to animate; a property left empty is not touched.
struct TweenProps {
  std::optional<double> x{}, y{}, alpha{}, scale{}, scaleX{}, scaleY{}, rotation{}, width{}, height{};
  const char* transition = nullptr;  // a Transitions name; linear when none
  double delay = 0;
};

// A tween of `target` over `time` seconds on `on`; `then` runs when it completes.
platform::TweenPtr tween(platform::Juggler& on, const platform::DisplayObjectPtr& target, double time,
                         const TweenProps& props, std::function<void()> then = {});

}  // namespace lexoria
