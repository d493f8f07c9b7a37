#pragma once
// Where the sound service finds decoded sounds by name: the loaded asset groups, and the
// split-resource groups that fall back to them.
#include <memory>
#include <string>

#include "platform/audio/Sound.h"

namespace lexoria {

class SoundLibrary {
public:
  virtual ~SoundLibrary() = default;
  // Throws the asset groups' not-loaded error when no loaded group has the name.
  virtual std::shared_ptr<platform::Sound> getSound(const std::string& name) = 0;
  virtual std::shared_ptr<platform::Sound> getSoundForResourceSplit(const std::string& name) { return getSound(name); }
};

}  // namespace lexoria
