#pragma once
// Checks of the posted result records beyond their element order: each lesson's `itemNum` is
// the number of its items, and item ids are the lesson's (or test's) id followed by a
// three-digit serial.
#include <string>
#include <string_view>

namespace memberserver {

// Empty when the body is consistent (or is not a result post), else the first problem.
std::string checkRecords(std::string_view path, std::string_view body);

}  // namespace memberserver
