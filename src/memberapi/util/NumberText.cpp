/*
 * Turns doubles into the text and whole-number forms a post can carry, settling NaN, infinite and
 * out-of-range values before converting.
 */
#include "memberapi/util/NumberText.h"

#include <cmath>

#include "platform/core/Value.h"

namespace lexoria {

std::string formatConfidence(double value) { return platform::numberToString(std::isfinite(value) ? value : -1); }

std::uint32_t clampToUnsigned(double value) {
  // Both range checks must precede the cast, since casting NaN or an out-of-range double to an
  // integer is undefined.
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(value);
}

}  // namespace lexoria
