#pragma once
// The picture decoder and encoder: pictures read from bytes or files into pixel buffers, written
// as PNG, and whether a file holds a picture it reads (PNG, JPEG, GIF, ...).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/Pixels.h"

namespace platform::backend {

// "" when the file decodes; else why not ("cannot open: ...", "not a picture: ...").
std::string pictureFileError(const std::filesystem::path& file);

// PNG, JPEG or GIF bytes decoded ("PNG", "JPG", "GIF" names the format); empty on failure
// (pictureError()).
Surface decodePicture(std::span<const std::uint8_t> bytes, const char* format);
// The first picture of a file in any format the decoder reads; empty on failure (pictureError()).
Surface loadPicture(const std::filesystem::path& file);
// The picture decoder's last error.
std::string pictureError();
// Writes the buffer as PNG; false on failure.
bool savePng(const Surface& surface, const std::filesystem::path& file);

// An animated picture (GIF, ...): its frames and each frame's delay in milliseconds (0: none given).
struct Animation {
  int width = 0, height = 0;
  std::vector<Surface> frames;
  std::vector<int> delaysMs;
};
// False (and the reason in `error`) when the bytes hold no animation with a frame.
bool decodeAnimation(std::span<const std::uint8_t> bytes, Animation& out, std::string& error);

}  // namespace platform::backend
