#pragma once
// The one exception type of the display layer: malformed pictures and atlases, unknown
// transition names, a renderer that cannot be made.
#include <stdexcept>
#include <string>

namespace platform {

class DisplayError : public std::runtime_error {
public:
  explicit DisplayError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform
