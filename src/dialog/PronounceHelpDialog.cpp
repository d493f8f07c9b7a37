#include "dialog/PronounceHelpDialog.h"

#include "content/manager/ResourcesSplitSpriteManager.h"

namespace lexoria {

// The speaking tasks load their help pictures with their split-resource group; the split lookup
// searches those groups first and falls back to the ordinary ones.
platform::DisplayObjectPtr PronounceHelpDialog::getImage(const std::string& name) {
  return ResourcesSplitSpriteManager::getImage(name);
}

}  // namespace lexoria
