#pragma once
// The owners above the platform layer name the platform's lifetime as their own.
#include "platform/core/Lifetime.h"

namespace lexoria {
using platform::Lifetime;
}  // namespace lexoria
