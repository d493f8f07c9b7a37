#pragma once
// The wizard's records hold numbers as the login stores them and texts as the wizard stores
// them ("2" and 2 are the same mode); these read both.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace lexoria {

class GoalSettingValues {
public:
  // A number, or a text of a number; none for anything else (missing, null, other text).
  static std::optional<std::uint32_t> optionalNumber(const platform::Value& v);
  // The same with 0 for none.
  static std::uint32_t number(const platform::Value& v) { return optionalNumber(v).value_or(0); }
  // The member whose records the wizard reads: the facade's unique id, none before a login.
  static std::optional<std::string> memberId();
};

}  // namespace lexoria
