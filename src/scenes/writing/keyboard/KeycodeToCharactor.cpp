/*
 * Turns a physical key code and the shift flag into the text the keyboard works with, by code
 * ranges and single codes, after choosing the table for the running system.
 */
#include "scenes/writing/keyboard/KeycodeToCharactor.h"

#include "shell/HardwareInfo.h"

namespace lexoria {

std::optional<std::string> KeycodeToCharactor::toButton(std::uint32_t keyCode, bool shift) {
  return toButtonOn(HardwareInfo::getOSType() == HardwareInfo::OS_WINDOWS, keyCode, shift);
}

std::optional<std::string> KeycodeToCharactor::toButtonOn(bool windows, std::uint32_t code, bool shift) {
  std::optional<std::string> value;
  // Letters come out in lower case first: code 67 gives 'a' + 2, which is "c".
  if (code >= 65 && code <= 90) value = std::string(1, static_cast<char>('a' + (code - 65)));
  else if (code >= 48 && code <= 57) value = std::string(1, static_cast<char>('0' + (code - 48)));
  else if (code >= 96 && code <= 105) value = std::string(1, static_cast<char>('0' + (code - 96)));
  else if (code == 188) value = ",";
  else if (code == 190 || code == 110) value = ".";
  else if (code == 189 || code == 109) value = "-";
  else if (code == (windows ? 186u : 222u)) value = ":";
  if (value) {
    if (!shift) return value;
    // Of the digits only these two change with shift; 50 with shift still gives "2".
    if (code == 49) return "!";
    if (code == 55) return "'";
    std::string up = *value;
    // Marks and digits pass through unchanged, as only a to z are raised.
    for (char& c : up)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return up;
  }
  // Without shift this code has no value and ends at nullopt.
  if (code == 191 && shift) return "?";
  if (code == 32) return " ";
  return std::nullopt;
}

}  // namespace lexoria
