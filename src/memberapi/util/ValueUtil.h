#pragma once
// Value helpers of the member-server library: server dates, date formatting and digests.
// Dates are milliseconds since the Unix epoch; none stands for "no date".
#include <optional>
#include <string>
#include <string_view>

namespace lexoria {

struct ValueUtil {
  // "2016-04-01 09:30:00" (hyphens or slashes, one- or two-digit month and day, optional
  // 24-hour time) read as local time; none for a text that is no valid date.
  static std::optional<double> convertStringToDate(std::optional<std::string_view> text);
  // Formats with the field letters y M d H m s (a run's length is its zero-padded width);
  // every other character is copied. None for no date or one that is not finite.
  static std::optional<std::string> convertDateToString(std::optional<double> ms, std::string_view pattern);
  // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::optional<std::string> getHashValue(std::optional<std::string_view> text);
};

}  // namespace lexoria
