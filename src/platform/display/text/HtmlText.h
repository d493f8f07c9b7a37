#pragma once
// The small markup subset that text fields read when isHtmlText is set: <font color size face>,
// <b>, <i>, <u>, <br>, <p>, character entities; other tags are dropped and their text kept.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/text/TextStyle.h"

namespace platform {

// One tag, from the text between "<" and ">": its name in lower case without "/", whether it
// closes, and its attributes (names in lower case) in order.
struct HtmlTag {
  std::string name;
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attrs;
};
HtmlTag parseHtmlTag(std::string_view body);

// Never throws: unbalanced or unknown tags degrade to plain text in the base format.
std::vector<TextSpan> parseHtmlText(std::string_view html, const TextFormat& base);

// Concatenation of the spans' texts (what the markup shows).
std::string plainText(const std::vector<TextSpan>& spans);

}  // namespace platform
