#include "speech/sonarik/util/FileIO.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <filesystem>

namespace lexoria::sonarik {

void FileIO::BinaryFileWrite(std::string_view name, std::string_view bytes) const {
  namespace fs = std::filesystem;
  const std::string path = folder_ + std::string(name);
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      return;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);  // a reader never sees half a dump
  if (ec) fs::remove(temp, ec);
}

}  // namespace lexoria::sonarik
