#pragma once
// Number reading and writing as the recognition service's texts need it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria::sonarik {

// Leading white space skipped, then the longest beginning that forms a decimal number
// (sign, digits, point, exponent); the rest is ignored. None when no number begins there.
std::optional<double> readLeadingReal(std::string_view text);

// Leading white space skipped, optional sign, the decimal digits up to the first other
// character, wrapped to 32 bits. None when no digit follows.
std::optional<std::int32_t> readLeadingInteger(std::string_view text);

// The whole text, white space around it allowed, as a decimal number: empty reads 0,
// anything else that is no number reads NaN. "Infinity" (signed) reads as an infinity.
double readWholeNumber(std::string_view text);

// Truncates toward zero and wraps to 32 bits; NaN and infinities give 0.
std::int32_t toInt32(double value);

// Shortest decimal text that reads back to the same value: "NaN", integers without a point,
// exponent form below 1e-6 and from 1e21 ("1e-7", "1e+21").
std::string numberToString(double value);

// Trims the ASCII white space characters from both ends.
std::string_view trimBlanks(std::string_view text);

// The pieces between separators, empty ones kept: "a||b" gives three, "" gives one empty piece.
// The pieces view `text`.
std::vector<std::string_view> splitAt(std::string_view text, char sep);

}  // namespace lexoria::sonarik
