/*
 * Decides from a group's name alone whether it is split, by reducing it to a class name and
 * comparing that with a fixed list.
 */
#include "content/manager/ResourcesSplitTargetNames.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"

namespace lexoria {

const std::vector<std::string>& ResourcesSplitTargetNames::targetClassNames() {
  static const std::vector<std::string> names = {"SceneAnnouncement", "ScenePronounceDescription", "SceneResponse"};
  return names;
}

bool ResourcesSplitTargetNames::isSplit(const std::string& name) {
  if (name.empty() || name == "_common") return false;
  std::string qualified = name;
  static const std::string display = "::_display";
  if (auto at = qualified.find(display); at != std::string::npos) qualified.erase(at, display.size());
  // Resolved as the scene stack resolves qualified scene names: through the class registry.
  if (!platform::ClassRegistry::instance().has(qualified)) return false;
  // Only the part after the last "::" is compared, so for a registered "x::SceneResponse", both
  // that name and "x::SceneResponse::_display" give true, whatever the namespace.
  auto sep = qualified.rfind("::");
  std::string cls = sep == std::string::npos ? qualified : qualified.substr(sep + 2);
  const auto& targets = targetClassNames();
  return std::find(targets.begin(), targets.end(), cls) != targets.end();
}

}  // namespace lexoria
