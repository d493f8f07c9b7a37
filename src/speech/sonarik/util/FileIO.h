#pragma once
// Writes raw bytes to a file under a base folder, for debug dumps of recorded audio.
#include <string>
#include <string_view>

namespace lexoria::sonarik {

class FileIO {
public:
  explicit FileIO(std::string folder) : folder_(std::move(folder)) {}

  // Replaces the file folder + name (names begin with "/"); failures are ignored.
  void BinaryFileWrite(std::string_view name, std::string_view bytes) const;

private:
  std::string folder_;
};

}  // namespace lexoria::sonarik
