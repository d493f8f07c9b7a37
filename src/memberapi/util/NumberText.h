#pragma once
// Number forms of the record posts.
#include <cstdint>
#include <string>

namespace lexoria {

// The shortest decimal text that reads back as the same value: "1", "-1", "0.85"; magnitudes
// below 0.000001 take an exponent ("1e-7"). A value that is not finite counts as none recorded
// and is written as -1.
std::string formatConfidence(double value);

// A measured amount as a whole unsigned number: fraction dropped, NaN and negatives give 0,
// values beyond the range give the largest value.
std::uint32_t clampToUnsigned(double value);

}  // namespace lexoria
