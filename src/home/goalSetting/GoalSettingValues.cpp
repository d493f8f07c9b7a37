/*
 * Reads whole numbers from 0 to 4294967295 out of loosely typed records and treats an empty member
 * id as no member.
 */
#include "home/goalSetting/GoalSettingValues.h"

#include <charconv>
#include <cmath>
#include <string>

#include "memberapi/LXQVServerAPIClient.h"

namespace lexoria {

std::optional<std::uint32_t> GoalSettingValues::optionalNumber(const platform::Value& v) {
  double d = 0;
  if (v.isNumber()) {
    d = v.asNumber();
  } else if (v.isString()) {
    const std::string& s = v.asString();
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be digits within range: "12" gives 12, while "12a", "-1", "" and
    // "4294967296" give none.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return n;
  } else {
    return std::nullopt;
  }
  // Checked before the cast, which is undefined for values out of range; 2.5 is refused, not
  // rounded.
  if (!std::isfinite(d) || d < 0 || d > 4294967295.0 || d != std::trunc(d)) return std::nullopt;
  return static_cast<std::uint32_t>(d);
}

std::optional<std::string> GoalSettingValues::memberId() {
  const std::string& id = LXQVServerAPIClient::getInstance().unique_id();
  if (id.empty()) return std::nullopt;
  return id;
}

}  // namespace lexoria
