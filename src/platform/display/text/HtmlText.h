#pragma once
// The small markup subset that text fields read when isHtmlText is set: <font color size face>,
// <b>, <br>, <p>, character entities; other tags are dropped and their text kept.
#include <string_view>
#include <vector>

#include "platform/display/text/TextStyle.h"

namespace platform {

// Never throws: unbalanced or unknown tags degrade to plain text in the base format.
std::vector<TextSpan> parseHtmlText(std::string_view html, const TextFormat& base);

// Concatenation of the spans' texts (what the markup shows).
std::string plainText(const std::vector<TextSpan>& spans);

}  // namespace platform
