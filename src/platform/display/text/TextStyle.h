#pragma once
// The look of a stretch of text: face name, size in logical pixels, colour, bold, italic and
// underline.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TextFormat {
  std::string face;
  double size = 12;
  std::uint32_t color = 0;  // 0xRRGGBB
  bool bold = false;
  bool italic = false;     // drawn slanted (a synthetic oblique: the faces have no italic cut)
  bool underline = false;
  bool operator==(const TextFormat&) const = default;
};

// A run of text in one format; "\n" in the text is a line break.
struct TextSpan {
  std::string text;
  TextFormat format;
};

}  // namespace platform
