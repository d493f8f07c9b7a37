/*
 * Reads numbers out of text, strictly or leniently, and wraps doubles to 32 bits. The two leading
 * readers take a number from the start and ignore what follows, while readWholeNumber wants the
 * trimmed text to be a number from end to end. Both real-number readers measure the text with
 * decimalPrefix and give convertDecimal only what it accepted, so the conversion needs no syntax
 * checks of its own. It goes through std::from_chars, which ignores the locale.
 */
#include "speech/sonarik/util/NumberText.h"

#include "platform/core/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lexoria::sonarik {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of `s` (sign, digits, point, exponent); 0 if none.
std::size_t decimalPrefix(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
  }
  // A lone sign or point is no number, while "5." and ".5" both pass.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && isDigit(s[j])) { ++j; ++expDigits; }
    // The exponent counts only if it has digits: "2e+" gives length 1 and leaves "e+" unread,
    // "2e+3" gives 4.
    if (expDigits > 0) i = j;
  }
  return i;
}

// Converts a text that decimalPrefix accepted whole.
double convertDecimal(std::string_view s) {
  bool negative = false;
  // The sign is taken off by hand because std::from_chars does not accept a leading plus.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  std::string buf(s);
  if (!buf.empty() && buf[0] == '.') buf.insert(buf.begin(), '0');  // from_chars wants a digit
  double v = 0;
  auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow reads as an infinity, underflow as zero, as the service's own readers do.
    bool big = false;
    auto e = buf.find_first_of("eE");
    // decimalPrefix guarantees a character after the e. "1e400" becomes infinity, "1e-400" becomes
    // 0.
    big = e == std::string::npos || buf[e + 1] != '-';
    v = big ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -v : v;
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> splitAt(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::optional<double> readLeadingReal(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  std::size_t n = decimalPrefix(text);
  if (n == 0) return std::nullopt;
  return convertDecimal(text.substr(0, n));
}

std::optional<std::int32_t> readLeadingInteger(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
  std::uint32_t v = 0;  // wraps modulo 2^32, as a 32-bit store of the value does
  for (; i < text.size() && isDigit(text[i]); ++i) v = v * 10u + static_cast<std::uint32_t>(text[i] - '0');
  // Negating in unsigned arithmetic keeps the wrap well defined; "4294967295" and "-1" both end as
  // -1.
  if (negative) v = 0u - v;
  return static_cast<std::int32_t>(v);
}

double readWholeNumber(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return 0.0;
  std::string_view body = text;
  bool negative = false;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") {
    double inf = std::numeric_limits<double>::infinity();
    return negative ? -inf : inf;
  }
  // Trailing characters make the whole text NaN: "12px" has a prefix of 2 but a size of 4.
  if (decimalPrefix(text) != text.size()) return std::numeric_limits<double>::quiet_NaN();
  return convertDecimal(text);
}

std::int32_t toInt32(double value) {
  if (!std::isfinite(value)) return 0;
  double t = std::trunc(value);
  // The value is folded into the signed range before the cast, since casting an out-of-range
  // double is undefined. 4294967295 is past 2^31 and becomes -1; -4294967297 leaves -1, is raised
  // to 4294967295 and also ends as -1.
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  if (m >= 2147483648.0) m -= 4294967296.0;
  return static_cast<std::int32_t>(m);
}

std::string numberToString(double value) { return platform::numberToString(value); }

}  // namespace lexoria::sonarik
