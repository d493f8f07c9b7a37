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
  if (!std::isfinite(ms)) return {};
  using namespace std::chrono;
  auto total = static_cast<long long>(std::floor(ms));
  long long days = total >= 0 ? total / 86400000 : -((-total + 86399999) / 86400000);
  long long rest = total - days * 86400000;
  year_month_day ymd{sys_days{std::chrono::days{days}}};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), rest / 3600000,
                rest / 60000 % 60, rest / 1000 % 60, rest % 1000);
  return buf;
}

double nowMs() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace platform
