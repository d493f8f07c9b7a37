#include "platform/data/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace platform {

Value Date::getProperty(std::string_view name) const {
  if (name == "time") return ms_;
  return {};
}

Value makeDate(double msSinceEpoch) { return Value::reference(std::make_shared<Date>(msSinceEpoch)); }

std::optional<double> dateTime(const Value& v) {
  if (auto d = v.refAs<Date>()) return d->time();
  return std::nullopt;
}

std::string isoDateString(double ms) {
  // Beyond the ±8.64e15 ms a date can hold there is no calendar date (and no 64-bit count).
  if (!std::isfinite(ms) || std::fabs(ms) > kMaxDateMs) return {};
  auto total = static_cast<long long>(std::floor(ms));
  long long days = total >= 0 ? total / 86400000 : -((-total + 86399999) / 86400000);
  long long rest = total - days * 86400000;
  // Civil date of a day count (proleptic Gregorian), wider than std::chrono::year's range.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char buf[64];
  // Years outside 0..9999 take a sign and six digits.
  const char* yearFormat = year >= 0 && year <= 9999 ? "%04lld" : year < 0 ? "-%06lld" : "+%06lld";
  int n = std::snprintf(buf, sizeof buf, yearFormat, year < 0 ? -year : year);
  std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                month, day, rest / 3600000, rest / 60000 % 60, rest / 1000 % 60, rest % 1000);
  return buf;
}

double nowMs() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace platform
