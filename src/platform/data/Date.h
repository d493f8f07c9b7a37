#pragma once
// A point in time held in a Value: a reference to a Date object with milliseconds since the Unix
// epoch (UTC), as dates of the application's records are.
#include <optional>
#include <string>

#include "platform/core/Object.h"

namespace platform {

class Date : public Object {
public:
  explicit Date(double msSinceEpoch) : ms_(msSinceEpoch) {}
  std::string className() const override { return "Date"; }
  Value getProperty(std::string_view name) const override;  // "time"
  double time() const { return ms_; }

private:
  double ms_;
};

Value makeDate(double msSinceEpoch);
// Milliseconds of a Date value; nullopt for anything else.
std::optional<double> dateTime(const Value& v);
// Largest distance from the epoch a date can have, in milliseconds.
inline constexpr double kMaxDateMs = 8.64e15;
// "YYYY-MM-DDTHH:MM:SS.sssZ" (UTC); empty for a time that is not finite or beyond kMaxDateMs.
std::string isoDateString(double msSinceEpoch);
// Milliseconds since the epoch now, on the wall clock.
double nowMs();

}  // namespace platform
