#pragma once
// Whole-file JSON reads and writes. Errors are thrown to the caller as std::runtime_error.
#include <filesystem>
#include <string_view>

#include "platform/core/Value.h"

namespace lexoria {

class JSONFile {
public:
  // The file's UTF-8 text parsed as JSON.
  static platform::Value loadJSON(const std::filesystem::path& file);
  // Written to a temporary file beside `file`, then moved over it; on failure `file` is untouched.
  static void saveJSON(const std::filesystem::path& file, const platform::Value& value);
  // loadJSON of a file of the application package; the path goes through the path check.
  static platform::Value loadFromInApp(std::string_view path);
};

}  // namespace lexoria
