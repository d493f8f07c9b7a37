#pragma once
// Percent-encoding of UTF-8 text: every byte outside the kept set becomes "%" and two
// upper-case hexadecimal digits.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PercentSet {
  // encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay.
  UriComponent,
  // encodeURI: as UriComponent, and also ; / ? : @ & = + $ , # stay.
  Uri,
  // The multi-byte escape: letters, digits and @ - _ . * + / stay.
  Escape,
};

std::string percentEncode(std::string_view utf8, PercentSet set = PercentSet::UriComponent);
inline std::string encodeURIComponent(std::string_view s) { return percentEncode(s, PercentSet::UriComponent); }
inline std::string encodeURI(std::string_view s) { return percentEncode(s, PercentSet::Uri); }
inline std::string escapeMultiByte(std::string_view s) { return percentEncode(s, PercentSet::Escape); }

// Decodes every %XX (either case); nullopt for a malformed escape ("%", "%4", "%zz").
// With `plusIsSpace`, "+" decodes to a space (form bodies).
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace = false);

}  // namespace platform
