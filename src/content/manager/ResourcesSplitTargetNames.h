#pragma once
// Which asset groups are split: those of the three speaking-task scenes and their display groups.
#include <string>
#include <vector>

namespace lexoria {

class ResourcesSplitTargetNames {
public:
  // The split scene classes; a class matches only as itself, never through a subclass.
  static const std::vector<std::string>& targetClassNames();
  // "_common" never; otherwise the name without "::_display" must resolve to a registered class
  // that is one of the listed ones.
  static bool isSplit(const std::string& name);
};

}  // namespace lexoria
