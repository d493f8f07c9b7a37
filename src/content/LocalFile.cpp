/*
 * Existence is asked of the file system at each call, so a handle made before its download reports
 * the file once it is there; an empty path gives no URL.
 */
#include "content/LocalFile.h"

#include <system_error>

#include "platform/storage/Files.h"

namespace lexoria {

std::string LocalFile::url() const { return valid() ? platform::fileUrlFromPath(path_) : std::string(); }

bool LocalFile::exists() const {
  if (!valid()) return false;
  std::error_code ec;
  return std::filesystem::exists(path_, ec);
}

platform::Value LocalFile::getProperty(std::string_view name) const {
  if (name == "nativePath") return nativePath();
  if (name == "url") return url();
  if (name == "exists") return exists();
  return {};
}

}  // namespace lexoria
