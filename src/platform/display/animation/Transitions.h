/*
 * Declares the built-in transition names and the lookup and registration calls over one shared
 * table. A caller passes a name to get and calls through the returned pointer, or copies the
 * function, as Tween does, to be independent of later registrations.
 */
#pragma once
// Easing functions by name ("linear", "easeIn", "easeOutBack", …): ratio 0..1 to progress.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

using TransitionFunc = std::function<double(double)>;

namespace Transitions {
// These strings are the keys of the table, so a changed value changes the name that callers must
// pass.
inline constexpr const char* LINEAR = "linear";
inline constexpr const char* EASE_IN = "easeIn";
inline constexpr const char* EASE_OUT = "easeOut";
inline constexpr const char* EASE_IN_OUT = "easeInOut";
inline constexpr const char* EASE_OUT_IN = "easeOutIn";
inline constexpr const char* EASE_IN_BACK = "easeInBack";
inline constexpr const char* EASE_OUT_BACK = "easeOutBack";
inline constexpr const char* EASE_IN_OUT_BACK = "easeInOutBack";
inline constexpr const char* EASE_OUT_IN_BACK = "easeOutInBack";
inline constexpr const char* EASE_IN_ELASTIC = "easeInElastic";
inline constexpr const char* EASE_OUT_ELASTIC = "easeOutElastic";
inline constexpr const char* EASE_IN_OUT_ELASTIC = "easeInOutElastic";
inline constexpr const char* EASE_OUT_IN_ELASTIC = "easeOutInElastic";
inline constexpr const char* EASE_IN_BOUNCE = "easeInBounce";
inline constexpr const char* EASE_OUT_BOUNCE = "easeOutBounce";
inline constexpr const char* EASE_IN_OUT_BOUNCE = "easeInOutBounce";
inline constexpr const char* EASE_OUT_IN_BOUNCE = "easeOutInBounce";

// Null when the name is unknown.
const TransitionFunc* get(std::string_view name);
// An existing name is replaced, built-in ones included; tweens that already copied the old
// function keep it.
void registerTransition(const std::string& name, TransitionFunc f);
}  // namespace Transitions

}  // namespace platform
