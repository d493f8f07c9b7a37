#pragma once
// Where the committed sample content lies in the source tree.
#include <filesystem>
#include <string>

namespace samplecontent {

inline std::filesystem::path sourceTree() { return LEXORIA_SOURCE_DIR; }
inline std::filesystem::path stubFolder() { return sourceTree() / "resources" / "app" / "stub"; }
inline std::filesystem::path contentRoot() {
  return sourceTree() / "resources" / "Lexoria-QV-resources" / "contents_root";
}

std::string readFile(const std::filesystem::path& p);

}  // namespace samplecontent
