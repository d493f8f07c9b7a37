/*
 * Walks the parts once, throwing at the first unshown type or repeated number, then tests the
 * collected numbers as a whole; an empty queue skips that last test.
 */
#include "lesson/lessonDataPlayer/QueuedPartCheck.h"

#include <stdexcept>
#include <utility>

namespace lexoria {

void QueuedPartCheck::check(const std::vector<Entry>& parts, const std::string& numberKey,
                            const std::set<int>& shownTypes) {
  std::set<int> numbers;
  for (const Entry& part : parts) {
    const int number = part.number;
    const int type = part.type;
    if (!shownTypes.count(type))
      throw std::runtime_error("学習データのパート (" + numberKey + " " + std::to_string(number) + ") の partType " +
                               std::to_string(type) + " はこのレッスンでは表示できません。");
    if (!numbers.insert(number).second)
      throw std::runtime_error("学習データのパート番号 (" + numberKey + " " + std::to_string(number) +
                               ") が重複しています。");
  }
  // With duplicates already refused, a smallest number of 1 and a largest of n prove a full run:
  // 1, 2, 4 gives n = 3 and fails on the 4.
  const int n = static_cast<int>(parts.size());
  if (!numbers.empty() && (*numbers.begin() != 1 || *numbers.rbegin() != n))
    throw std::runtime_error("学習データのパート番号 (" + numberKey + ") が 1 から " + std::to_string(n) +
                             " までになっていません。");
}

}  // namespace lexoria
