#pragma once
// Lengths and cuts of UTF-8 text counted in UTF-16 units, the unit in which message lengths are
// given; a cut never splits a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace lexoria {

class Utf16Text {
public:
  // UTF-16 units of the text (two for a character outside the basic plane).
  static std::size_t length(std::string_view utf8);
  // The longest prefix of at most `units` UTF-16 units that ends on a character boundary.
  static std::string prefix(std::string_view utf8, std::size_t units);
};

}  // namespace lexoria
