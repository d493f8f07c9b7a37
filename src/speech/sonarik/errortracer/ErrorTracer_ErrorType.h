/*
 * Serves as an entry of the ErrorTracer table, where errorId is the key and the two limits steer
 * the evaluation. Entries are held by shared pointer, so a change to one is seen by all its
 * holders.
 */
#pragma once
// One kind of pronunciation error and the score range that maps onto evaluations 0 to 1.
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace lexoria::sonarik {

class ErrorTracer_ErrorType {
public:
  const std::string& errorId() const { return errorId_; }
  void errorId(std::string v) { errorId_ = std::move(v); }
  const std::string& explanation() const { return explanation_; }
  void explanation(std::string v) { explanation_ = std::move(v); }
  double from() const { return from_; }
  void from(double v) { from_ = v; }
  double to() const { return to_; }
  void to(double v) { to_ = v; }

private:
  std::string errorId_;
  std::string explanation_;
  // Unset limits are NaN, not the -1 that a merge reads as leaving the limit unchanged.
  double from_ = std::numeric_limits<double>::quiet_NaN();
  double to_ = std::numeric_limits<double>::quiet_NaN();
};

using ErrorTypeMap = std::map<std::string, std::shared_ptr<ErrorTracer_ErrorType>>;

}  // namespace lexoria::sonarik
