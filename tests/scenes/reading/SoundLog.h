#pragma once
// The sound service's library with a log of every sound asked for by name.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/sound/AssetGroupSoundLibrary.h"
#include "content/sound/SoundManager.h"

namespace lessonscenetest {

class SoundLog : public lexoria::SoundLibrary {
public:
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override {
    names.push_back(name);
    return groups_.getSound(name);
  }
  long count(const std::string& name) const { return std::count(names.begin(), names.end(), name); }
  std::vector<std::string> names;

private:
  lexoria::AssetGroupSoundLibrary groups_;
};

}  // namespace lessonscenetest
