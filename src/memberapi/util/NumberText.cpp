#include "memberapi/util/NumberText.h"

#include <charconv>
#include <cmath>

namespace lexoria {

std::string formatConfidence(double value) {
  if (!std::isfinite(value)) value = -1;
  if (value == 0) return "0";
  char buf[64];
  bool tiny = std::fabs(value) < 1e-6;
  bool huge = std::fabs(value) >= 1e21;
  auto fmt = tiny || huge ? std::chars_format::scientific : std::chars_format::fixed;
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, fmt);
  std::string s(buf, ec == std::errc() ? end : buf);
  if (tiny || huge) {
    // "1e-07" -> "1e-7", "1e+21" -> "1e+21"
    std::size_t e = s.find('e');
    if (e != std::string::npos) {
      std::string mant = s.substr(0, e), exp = s.substr(e + 1);
      char sign = exp[0] == '-' ? '-' : '+';
      std::size_t d = exp.find_first_not_of("+-0");
      s = mant + "e" + sign + (d == std::string::npos ? "0" : exp.substr(d));
    }
  }
  return s;
}

std::uint32_t clampToUnsigned(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(value);
}

}  // namespace lexoria
