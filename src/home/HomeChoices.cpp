/*
 * Makes the home's choices as functions that share no state and can be called in any order. The
 * orderings return new lists, and the name lookups answer "" when the list is not an array.
 */
#include "home/HomeChoices.h"

#include <algorithm>

#include "shell/ErrorCodeGenerator.h"

namespace lexoria {

std::uint32_t HomeChoices::tabIndexFor(std::uint32_t lessonKind) {
  return lessonKind == 10 || lessonKind == 11 ? 1u : 0u;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> HomeChoices::issueOrder(
    std::vector<std::pair<std::uint32_t, std::uint32_t>> issues) {
  // January to March close a school year that began in April.
  auto schoolOrder = [](std::uint32_t month) { return month <= 3 ? month + 12 : month; };
  std::stable_sort(issues.begin(), issues.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    // Within one year number, months 4, 12 and 1 get the keys 4, 12 and 13, so they come out as 1,
    // 12, 4.
    return schoolOrder(a.second) > schoolOrder(b.second);
  });
  return issues;
}

std::vector<std::size_t> HomeChoices::levelOrder(std::size_t count) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  // Five levels give 0, 1, 2, 4, 3; four stay in order.
  if (count >= 5) std::swap(order[3], order[4]);
  return order;
}

namespace {

// Both sides must have the same type: the number 3 does not match the string "3", and two missing
// ids do not match either.
bool sameNumber(const platform::Value& a, const platform::Value& b) {
  if (a.isNumber() && b.isNumber()) return a.toNumber() == b.toNumber();
  if (a.isString() && b.isString()) return a.asString() == b.asString();
  return false;
}

std::string nameOf(const platform::Value& entry) { return entry["name"].isString() ? entry["name"].asString() : ""; }

}  // namespace

std::string HomeChoices::goalLevelName(const platform::Value& objectLevelList, const platform::Value& levelId) {
  if (!objectLevelList.isArray()) return "";
  for (const auto& e : objectLevelList.arr())
    if (sameNumber(e["id"], levelId)) return nameOf(e);
  return "";
}

std::string HomeChoices::voGrLevelName(const platform::Value& voGrLevelList, std::uint32_t level) {
  if (!voGrLevelList.isArray()) return "";
  for (const auto& e : voGrLevelList.arr())
    if (e["voGrLevel"].isNumber() && e["voGrLevel"].toNumber() == static_cast<double>(level)) return nameOf(e);
  return "";
}

// The order decides: 500 with a server code gives Common, 500 without one gives Simple, and 404
// without one gives Retry.
HomeChoices::Failure HomeChoices::entryFailure(std::uint32_t resultCode, const std::string& serverErrorCode) {
  if (resultCode == 0) return {};
  if (!serverErrorCode.empty()) return {Dialog::Common, serverErrorCode};
  if (resultCode == 500 || resultCode == 501) return {Dialog::Simple, ""};
  return {Dialog::Retry, ErrorCodeGenerator::getApiErrorCode(PLACE, static_cast<std::int32_t>(resultCode))};
}

}  // namespace lexoria
