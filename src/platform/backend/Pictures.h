#pragma once
// Whether a file holds a picture that the picture decoder reads (PNG, JPEG, GIF, ...).
#include <filesystem>
#include <string>

namespace platform::backend {

// "" when the file decodes; else why not ("cannot open: ...", "not a picture: ...").
std::string pictureFileError(const std::filesystem::path& file);

}  // namespace platform::backend
