#pragma once
// The sound service's default library: the loaded asset groups. Until the split-resource
// groups exist, their lookups take the ordinary groups, which is where those fall back to.
#include "content/sound/SoundLibrary.h"

namespace lexoria {

class AssetGroupSoundLibrary : public SoundLibrary {
public:
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override;
};

}  // namespace lexoria
