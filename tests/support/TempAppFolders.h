#pragma once
// Every application folder of the platform layer (storage, cache, documents, desktop, tmp, and
// the package folder when asked) pointed into a fresh temporary folder for one test; the platform
// forgets the override and the folder is removed when this goes.
#include <filesystem>
#include <string_view>

#include "platform/storage/Folders.h"
#include "support/TempFolder.h"

namespace testsupport {

class TempAppFolders : public TempFolder {
public:
  struct Layout {
    // The folders go under this sub-folder of the temporary folder (empty: the folder itself).
    std::filesystem::path under;
    // The package folder too, as "package" beside the others.
    bool package = false;
  };

  explicit TempAppFolders(std::string_view prefix) : TempAppFolders(prefix, Layout{}) {}
  TempAppFolders(std::string_view prefix, const Layout& layout) : TempFolder(prefix) {
    const std::filesystem::path base = layout.under.empty() ? path() : path() / layout.under;
    std::filesystem::path package;
    if (layout.package) {
      package = base / "package";
      std::filesystem::create_directories(package);
    }
    platform::useFoldersUnder(base, package);
  }
  ~TempAppFolders() { platform::resetFolders(); }
};

}  // namespace testsupport
