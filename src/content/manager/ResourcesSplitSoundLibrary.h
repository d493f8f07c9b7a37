#pragma once
// The sound service's library once the split groups exist: split-resource playback looks in
// the split groups first, everything else in the ordinary groups.
#include "content/sound/AssetGroupSoundLibrary.h"

namespace lexoria {

class ResourcesSplitSoundLibrary : public AssetGroupSoundLibrary {
public:
  std::shared_ptr<platform::Sound> getSoundForResourceSplit(const std::string& name) override;
};

}  // namespace lexoria
