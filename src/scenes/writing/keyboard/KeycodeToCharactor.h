#pragma once
// Physical key codes (the platform's virtual key numbers) to the keyboard's values.
#include <cstdint>
#include <optional>
#include <string>

namespace lexoria {

class KeycodeToCharactor {
public:
  // The value of the key on this system's table; none for a key without one.
  static std::optional<std::string> toButton(std::uint32_t keyCode, bool shift = false);
  // The same on the Windows table (colon on 186) or on every other system's (colon on 222).
  static std::optional<std::string> toButtonOn(bool windows, std::uint32_t keyCode, bool shift);
};

}  // namespace lexoria
