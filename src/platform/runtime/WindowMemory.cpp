/*
 * Reads and writes the placement as five integers on one line: x, y, width, height and a 0 or 1
 * for full screen. Loading accepts it only when all five parse and pass the range checks, so
 * callers get a whole placement or none.
 */
#include "platform/runtime/WindowMemory.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/core/Trace.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace platform {

namespace {
constexpr int kMinSide = 64;
constexpr int kMaxSide = 1 << 15;
}  // namespace

std::filesystem::path windowPlacementFile() {
  try {
    return applicationStorageDirectory() / "window-placement";
  } catch (const std::logic_error&) {
    return {};
  }
}

std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file) {
  if (file.empty()) return std::nullopt;
  const auto text = readFileBytes(file);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  WindowPlacement p;
  int fullscreen = 0;
  if (!(in >> p.x >> p.y >> p.width >> p.height >> fullscreen)) return std::nullopt;
  // Sides from 64 to 32768 pass; x and y may be any int, negative ones included.
  if (p.width < kMinSide || p.height < kMinSide || p.width > kMaxSide || p.height > kMaxSide) return std::nullopt;
  // Read as an int so that a value such as 2 is turned down rather than taken as true.
  if (fullscreen != 0 && fullscreen != 1) return std::nullopt;
  p.fullscreen = fullscreen == 1;
  return p;
}

bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p) {
  if (file.empty()) return false;
  if (!createDirectories(file.parent_path())) return false;
  const std::string line = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) + " " +
                           std::to_string(p.height) + " " + (p.fullscreen ? "1" : "0") + "\n";
  const auto result = writeFileAtomically(file, line);
  if (!result) trace("cannot keep the window placement in " + file.string());
  return static_cast<bool>(result);
}

}  // namespace platform
