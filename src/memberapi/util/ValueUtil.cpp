/*
 * Converts server date texts to epoch milliseconds, formats such values through a pattern, and
 * makes digests. Parsing moves one shared position through the text with readNumber() and
 * expect(), giving up at the first mismatch, and checks the ranges only after the whole text has
 * been read. Formatting takes the pattern one run of equal characters at a time. Both directions
 * use the local time zone of the process, so the same text can give different milliseconds on
 * machines in different zones.
 */
#include "memberapi/util/ValueUtil.h"

#include <cmath>
#include <ctime>

#include "platform/data/Md5.h"

namespace lexoria {

namespace {

// Reads 1 to maxDigits decimal digits at pos.
bool readNumber(std::string_view s, std::size_t& pos, int maxDigits, int& out) {
  std::size_t start = pos;
  int v = 0;
  while (pos < s.size() && pos - start < static_cast<std::size_t>(maxDigits) && s[pos] >= '0' &&
         s[pos] <= '9') {
    v = v * 10 + (s[pos] - '0');
    ++pos;
  }
  if (pos == start) return false;
  if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') return false;  // too many digits
  out = v;
  return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

// The month must already be known to be 1 to 12, since it indexes the table.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::optional<double> ValueUtil::convertStringToDate(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string s(*text);
  // Done before parsing so that only the slash has to be expected between the date fields.
  for (char& c : s) if (c == '-') c = '/';
  // Surrounding blanks are the server's formatting, not part of the date.
  std::size_t b = s.find_first_not_of(" \t\r\n");
  std::size_t e = s.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  std::string_view v = std::string_view(s).substr(b, e - b + 1);

  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readNumber(v, pos, 4, year) || !expect(v, pos, '/') || !readNumber(v, pos, 2, month) ||
      !expect(v, pos, '/') || !readNumber(v, pos, 2, day))
    return std::nullopt;
  if (pos < v.size()) {
    // Whatever follows the day must be a blank and a complete time: "2016/04/01 09:30", without
    // seconds, gives none.
    if (!expect(v, pos, ' ')) return std::nullopt;
    while (pos < v.size() && v[pos] == ' ') ++pos;
    if (!readNumber(v, pos, 2, hour) || !expect(v, pos, ':') || !readNumber(v, pos, 2, minute) ||
        !expect(v, pos, ':') || !readNumber(v, pos, 2, second) || pos != v.size())
      return std::nullopt;
  }
  // The month tests must stand before daysInMonth(), as the short-circuit keeps a month such as 13
  // from reading outside its table. 2016/02/29 passes as a leap day, while 2015/02/29 is refused.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59)
    return std::nullopt;

  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving applies; the 0 left by the
  // initializer would state that it does not and shift summer times by an hour in zones that use
  // it.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<double>(t) * 1000.0;
}

std::optional<std::string> ValueUtil::convertDateToString(std::optional<double> ms, std::string_view pattern) {
  if (!ms || !std::isfinite(*ms)) return std::nullopt;
  // Rounds down instead of towards zero, so a time before the epoch falls in the right second:
  // -500 ms gives second -1, not 0.
  std::time_t t = static_cast<std::time_t>(std::floor(*ms / 1000.0));
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // Stays -1 for a character that is no field letter, which sends the run to the copying branch
    // below.
    int value = -1;
    switch (c) {
      case 'y': value = tm.tm_year + 1900; break;
      case 'M': value = tm.tm_mon + 1; break;
      case 'd': value = tm.tm_mday; break;
      case 'H': value = tm.tm_hour; break;
      case 'm': value = tm.tm_min; break;
      case 's': value = tm.tm_sec; break;
      default: break;
    }
    if (value < 0) {
      out.append(pattern.substr(i, run));
    } else {
      std::string digits = std::to_string(value);
      // Only "yy" shortens: 2016 gives "16". Other widths pad but don't cut, so April is "4" for
      // "M" and "04" for "MM".
      if (c == 'y' && run == 2 && digits.size() > 2) digits = digits.substr(digits.size() - 2);
      if (digits.size() < run) digits.insert(0, run - digits.size(), '0');
      out += digits;
    }
    i += run;
  }
  return out;
}

// Only an absent text gives none; an empty one is still hashed.
std::optional<std::string> ValueUtil::getHashValue(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return platform::md5Hex(*text);
}

}  // namespace lexoria
