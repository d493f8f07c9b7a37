#include "dialog/PronounceHelpDialog.h"

#include "WyPlatform/AssetLookup.h"

namespace lexoria {

// The split-resource groups fall back to the ordinary groups for what they lack, so one lookup
// through the asset source serves both.
platform::DisplayObjectPtr PronounceHelpDialog::getImage(const std::string& name) {
  return AssetLookup::getImage(name);
}

}  // namespace lexoria
