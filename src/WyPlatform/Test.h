#pragma once
// Check recorder of the developer benches: named checks, diagnostic values and step runners,
// all reported as trace lines.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace lexoria {

class Test {
public:
  explicit Test(std::string title);

  void ok(const platform::Value& condition, const std::string& label);
  // Equality after the loose conversions between numbers, texts and booleans.
  void eq(const platform::Value& value, const platform::Value& expected, const std::string& label);
  void ne(const platform::Value& value, const platform::Value& expected, const std::string& label);
  void within(double value, double expected, double epsilon, const std::string& label);
  void finish();
  void diag(const platform::Value& value, const std::string& label = "");

  struct Step {
    double delay;
    std::string label;
    std::function<void()> fn;
  };
  // Each step waits its delay on the global juggler (counted from the previous step's end),
  // traces its label and runs.
  void sequencialExecute(std::vector<Step> steps, std::size_t startIndex = 0);
  // Each function gets a continuation that runs the next one.
  void serialExecute(std::vector<std::function<void(std::function<void()>)>> functions, std::size_t startIndex = 0);

  int count() const { return count_; }
  int passed() const { return passed_; }
  const std::string& title() const { return title_; }

  static bool looseEquals(const platform::Value& a, const platform::Value& b);

  // Also gets every line a check reports (a bench showing its checks on screen); null for none.
  static void setObserver(std::function<void(const std::string&)> observer);

private:
  static void report(const std::string& line);
  void record(bool pass, const std::string& label, const std::string& failureDetail);
  std::string title_;
  int count_ = 0;
  int passed_ = 0;
};

}  // namespace lexoria
