#pragma once
// The main window's placement between runs: one line of text in the application's storage
// folder, written atomically. A missing or damaged file means no remembered placement.
#include <filesystem>
#include <optional>

#include "platform/display/Engine.h"

namespace platform {

// applicationStorageDirectory()/window-placement; empty while no application id is set.
std::filesystem::path windowPlacementFile();
std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file);
bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

}  // namespace platform
