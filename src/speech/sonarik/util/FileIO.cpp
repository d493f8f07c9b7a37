#include "speech/sonarik/util/FileIO.h"

#include <filesystem>
#include <system_error>

#include "platform/storage/Files.h"

namespace lexoria::sonarik {

void FileIO::BinaryFileWrite(std::string_view name, std::string_view bytes) const {
  namespace fs = std::filesystem;
  const fs::path path = folder_ + std::string(name);
  // A dump goes only into a folder that is already there; the atomic writer would make one.
  std::error_code ec;
  if (!fs::is_directory(path.parent_path(), ec)) return;
  (void)platform::writeFileAtomically(path, bytes);  // failures are ignored
}

}  // namespace lexoria::sonarik
