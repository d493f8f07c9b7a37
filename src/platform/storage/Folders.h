#pragma once
// The application's folders.
//   package    the read-only application package: $LEXORIA_PACKAGE_DIR, else "app" next to the
//              executable, else the source tree's resources/app (development)
//   storage    $XDG_DATA_HOME/<applicationId>/   (default ~/.local/share/<applicationId>/)
//   cache      $XDG_CACHE_HOME/<applicationId>/  (default ~/.cache/<applicationId>/), created on
//              first use; absent when neither is known or it cannot be created
//   documents, desktop   the XDG user folders (user-dirs.dirs), else $HOME/Documents, $HOME/Desktop
//   temporary  $TMPDIR, else /tmp
// Folders are computed on first use; only the cache folder is created then.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/SafePath.h"

namespace platform {

// Names the storage and cache sub-folders: the application hands its id in at start-up, before
// the first use of those folders. Throws std::invalid_argument for an id that is not one plain
// folder name.
void setApplicationId(std::string id);
const std::string& applicationId();  // empty until set

// The storage and cache folders throw std::logic_error while no application id is set (and no
// test override is in place): without one they would be the shared XDG folders themselves.

// The application package (read-only): LEXORIA_PACKAGE_DIR, else "app" beside the executable
// (the build tree), else kInstalledPackage under the install prefix.
// Three folders below share/lexoria-qv, so that the Stub folders the package finds at
// "../../../Lexoria-QV-resources" lie under share/lexoria-qv as well.
inline constexpr const char* kInstalledPackage = "share/lexoria-qv/package/desktop/app";
const std::filesystem::path& applicationDirectory();
const std::filesystem::path& applicationStorageDirectory();
const std::optional<std::filesystem::path>& cacheDirectory();
const std::filesystem::path& documentsDirectory();
const std::filesystem::path& desktopDirectory();
const std::filesystem::path& temporaryDirectory();

// A path inside the package from outside text ("json/EmbeddedSounds.json"), checked by the
// one path validator.
SafePath applicationPath(std::string_view relative, PathKind kind = PathKind::File);

// Tests: storage, cache, documents, desktop and temporary become sub-folders of `root`
// ("storage", "cache", "documents", "desktop", "tmp", created 0700); the package folder too
// when `package` is given, else it stays where it was found.
void useFoldersUnder(const std::filesystem::path& root, const std::filesystem::path& package = {});
// Forgets every override and computed folder (the application id stays).
void resetFolders();

}  // namespace platform
