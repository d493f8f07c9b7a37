#pragma once
// Our packaged-animation format, read as data only: a ZIP archive with "timeline.json" at its
// root, the pictures the timeline names and at most one MP3 sound. Nothing in a package runs.
// Every entry name and every name in the timeline passes the path validator; an entry that is
// not a plain file or folder, a name used twice, or more than kMaxUnpackedBytes of content
// refuses the whole package. The format is described in src/content/overlay/README.md.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/Sound.h"
#include "platform/display/textures/Texture.h"

namespace platform {

class AnimationPackage {
public:
  static constexpr std::uint64_t kMaxUnpackedBytes = 256ull << 20;
  static constexpr int kMaxSide = 4096;
  static constexpr double kMaxFrameRate = 120;
  static constexpr std::size_t kMaxTimelineFrames = 100000;

  // Throws std::runtime_error saying what is wrong with the package.
  static AnimationPackage read(std::span<const std::uint8_t> bytes);

  int width = 0, height = 0;  // the animation's stage size
  double frameRate = 24;
  // One picture per timeline frame; a picture held for several frames is shared.
  std::vector<TexturePtr> frames;
  std::shared_ptr<Sound> sound;  // null when the package has none; it starts with frame 1
};

}  // namespace platform
