#pragma once
// A secret setting (credential, access key, test password). It has no implicit conversion and
// prints as a mask, so it cannot slip into a trace, a dump or a toString by accident; the one
// way to the real text is reveal(), used only where the value goes on the wire.
#include <string>
#include <string_view>

namespace lexoria {

class Secret {
public:
  static constexpr const char* MASK = "(hidden)";

  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}

  const std::string& reveal() const { return value_; }
  bool empty() const { return value_.empty(); }
  std::string toString() const { return empty() ? std::string() : std::string(MASK); }

  bool operator==(const Secret& o) const { return value_ == o.value_; }

private:
  std::string value_;
};

}  // namespace lexoria
