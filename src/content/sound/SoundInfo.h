#pragma once
// One entry of the sound list, merged over the defaults. Only the path and the volume factor
// are read; every sound plays once.
#include <string>

namespace lexoria {

struct SoundInfo {
  static constexpr double kDefaultVolume = 0.5;
  std::string path;
  double volume = kDefaultVolume;
};

}  // namespace lexoria
