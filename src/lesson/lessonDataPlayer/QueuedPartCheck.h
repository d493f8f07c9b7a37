#pragma once
// The load-time check of a speaking task's queued parts: every part must be of a type the task
// scene can show, and the parts' numbers must be 1 to n (n parts, each number once, in any
// order), as the progress strip and the boards count them. A scene runs it while its display
// assets are asked for, so a refusal ends in the scene stack's document error dialog instead
// of a scene that waits for a display it never gets.
#include <set>
#include <string>
#include <vector>

namespace lexoria {

class QueuedPartCheck {
public:
  struct Entry {
    int number = 0;  // the part's number under `numberKey`
    int type = 0;    // its partType
  };
  // Throws std::runtime_error naming the first fault; an empty queue passes (the players
  // report it themselves).
  static void check(const std::vector<Entry>& parts, const std::string& numberKey, const std::set<int>& shownTypes);
};

}  // namespace lexoria
