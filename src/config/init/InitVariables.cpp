/*
 * Turns the XML configuration into an access mode and a pre-open flag. init() checks that both
 * texts are present before it assigns anything, so a refused file leaves the object as it was. The
 * mode then passes through toInt32() and the optional acceptsAccessMode filter, the flag through
 * startsWithNonZeroInteger().
 */
#include "config/init/InitVariables.h"

#include <cctype>
#include <cmath>

#include "platform/core/Trace.h"
#include "platform/core/Value.h"
#include "platform/data/Xml.h"

namespace lexoria {

std::int32_t InitVariables::toInt32(const std::string& text) {
  double d = platform::Value(text).toNumber();
  if (!std::isfinite(d)) return 0;
  // Wraps modulo 2^32 as a 32-bit conversion of a number does.
  double m = std::fmod(std::trunc(d), 4294967296.0);
  // fmod keeps the sign of its input, and converting a negative double to unsigned is undefined.
  // So -1 becomes 4294967295 here and ends as -1 again, while 4294967297 ends as 1.
  if (m < 0) m += 4294967296.0;
  auto u = static_cast<std::uint32_t>(m);
  return static_cast<std::int32_t>(u);
}

// Scans only the leading integer: " +012abc" and "0x0F" give true; "0", "0.5" (the scan stops at
// the point), "0x" and "true" give false.
bool InitVariables::startsWithNonZeroInteger(const std::string& text) {
  std::size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  bool hex = i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
  if (hex) i += 2;
  bool anyDigit = false, nonZero = false;
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(hex ? std::isxdigit(c) : std::isdigit(c))) break;
    anyDigit = true;
    if (c != '0') nonZero = true;
  }
  return anyDigit && nonZero;
}

bool InitVariables::init(const pugi::xml_node& root) {
  if (!root) {
    platform::trace("[InitVariables] no document element");
    return false;
  }
  pugi::xml_node modeNode = root.child("accessMode");
  std::string mode = modeNode ? platform::trimmedText(modeNode) : std::string();
  if (mode.empty()) {
    platform::trace("[InitVariables] accessMode is missing or empty; file refused");
    return false;
  }
  pugi::xml_node preOpenNode = root.child("isPreOpen");
  std::string preOpen = preOpenNode ? platform::trimmedText(preOpenNode) : std::string();
  if (preOpen.empty()) {
    platform::trace("[InitVariables] isPreOpen is missing or empty; file refused");
    return false;
  }
  std::int32_t fileMode = toInt32(mode);
  // A mode the filter rejects does not refuse the file: accessMode keeps its value, but isPreOpen
  // is still taken and init() returns true. Without a filter any mode is accepted.
  if (acceptsAccessMode && !acceptsAccessMode(fileMode))
    platform::trace("[InitVariables] accessMode=" + std::to_string(fileMode) + " is not one this build may use; kept " +
                    std::to_string(accessMode));
  else
    accessMode = fileMode;
  isPreOpen = startsWithNonZeroInteger(preOpen);
  isInitDone_ = true;
  platform::trace("[InitVariables] accessMode=" + std::to_string(accessMode) + " isPreOpen=" + (isPreOpen ? "true" : "false"));
  return true;
}

}  // namespace lexoria
