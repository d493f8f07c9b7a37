/*
 * Works out where the application's folders lie from environment variables, the user-dirs.dirs
 * file and the executable's place. Each accessor fills its slot in one shared FolderState on first
 * use and returns a reference into it, so later changes to the environment go unnoticed until
 * resetFolders. The storage and cache accessors need setApplicationId first, unless
 * useFoldersUnder has filled their slots.
 */
#include "platform/storage/Folders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/storage/Files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

struct FolderState {
  std::string appId;
  std::optional<fs::path> package, storage, documents, desktop, temporary;
  // The outer optional tells whether the folder was looked up, the inner one whether there is one.
  // An absent cache is thus remembered and not tried again.
  std::optional<std::optional<fs::path>> cache;
};

FolderState& state() {
  static FolderState s;
  return s;
}

// An unset variable and an empty one look the same to callers.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

fs::path home() {
  std::string h = env("HOME");
  return h.empty() ? fs::path("/tmp") : fs::path(h);
}

fs::path xdgBase(const char* var, const char* fallback) {
  std::string v = env(var);
  if (!v.empty() && v.front() == '/') return v;  // relative values are invalid by the XDG rules
  return home() / fallback;
}

fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// LEXORIA_PACKAGE_DIR, else "app" beside the executable (the build tree), else the installed
// package under the prefix the executable's bin/ belongs to.
fs::path locatePackage() {
  std::string v = env("LEXORIA_PACKAGE_DIR");
  if (!v.empty()) return v;
  const fs::path exe = executableDir();
  if (exe.empty()) return fs::path("app");
  std::error_code ec;
  if (fs::is_directory(exe / "app", ec)) return exe / "app";
  // With the executable in /opt/x/bin, parent_path gives /opt/x, and kInstalledPackage is appended
  // to that.
  return exe.parent_path() / kInstalledPackage;
}

// One entry of ~/.config/user-dirs.dirs, e.g. XDG_DOCUMENTS_DIR="$HOME/Documents".
fs::path userDir(const char* key, const char* fallback) {
  std::string v = env(key);
  if (!v.empty() && v.front() == '/') return v;
  std::ifstream in(xdgBase("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
  std::string line, prefix = std::string(key) + "=\"";
  while (std::getline(in, line)) {
    // The length test keeps a line that ends right after the opening quote from passing that quote
    // off as the closing one.
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // With HOME=/home/u, "$HOME/Documents" leaves "/Documents" after the five characters. The
    // strings are joined because path's operator/ would let that absolute part replace the home
    // folder.
    if (value.rfind("$HOME", 0) == 0) return home().string() + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return home() / fallback;
}

const std::string& requiredAppId() {
  const std::string& id = state().appId;
  if (id.empty()) throw std::logic_error("platform: the application id is not set");
  return id;
}

}  // namespace

void setApplicationId(std::string id) {
  if (checkRelativePath(id) != PathError::None || id.find('/') != std::string::npos || id == ".")
    throw std::invalid_argument("platform: not a folder name for an application id: " + id);
  FolderState& s = state();
  s.appId = std::move(id);
  // Only these two paths contain the id. The reset also drops values set by useFoldersUnder, so
  // the id has to be set before that call.
  s.storage.reset();
  s.cache.reset();
}

const std::string& applicationId() { return state().appId; }

const fs::path& applicationDirectory() {
  auto& p = state().package;
  if (!p) p = locatePackage();
  return *p;
}

const fs::path& applicationStorageDirectory() {
  auto& p = state().storage;
  if (!p) p = xdgBase("XDG_DATA_HOME", ".local/share") / requiredAppId();
  return *p;
}

const std::optional<fs::path>& cacheDirectory() {
  auto& p = state().cache;
  if (!p) {
    const std::string& id = requiredAppId();
    std::string xdg = env("XDG_CACHE_HOME");
    std::optional<fs::path> dir;
    // xdgBase is not used here because home() falls back to /tmp; without HOME the cache must be
    // absent instead.
    if (!xdg.empty() && xdg.front() == '/')
      dir = fs::path(xdg) / id;
    else if (!env("HOME").empty())
      dir = home() / ".cache" / id;
    // A platform cache folder is one that exists: made here, absent when it cannot be.
    if (dir && !createDirectories(*dir)) dir.reset();
    p = dir;
  }
  return *p;
}

const fs::path& documentsDirectory() {
  auto& p = state().documents;
  if (!p) p = userDir("XDG_DOCUMENTS_DIR", "Documents");
  return *p;
}

const fs::path& desktopDirectory() {
  auto& p = state().desktop;
  if (!p) p = userDir("XDG_DESKTOP_DIR", "Desktop");
  return *p;
}

const fs::path& temporaryDirectory() {
  auto& p = state().temporary;
  if (!p) {
    std::string t = env("TMPDIR");
    p = (!t.empty() && t.front() == '/') ? fs::path(t) : fs::path("/tmp");
  }
  return *p;
}

SafePath applicationPath(std::string_view relative, PathKind kind) {
  return resolveInside(applicationDirectory(), relative, kind);
}

void useFoldersUnder(const fs::path& root, const fs::path& package) {
  FolderState& s = state();
  s.storage = root / "storage";
  // The explicit inner optional marks the cache as both looked up and present, which the double
  // dereference below relies on.
  s.cache = std::optional<fs::path>(root / "cache");
  s.documents = root / "documents";
  s.desktop = root / "desktop";
  s.temporary = root / "tmp";
  for (const fs::path& p : {*s.storage, **s.cache, *s.documents, *s.desktop, *s.temporary}) createDirectories(p);
  if (!package.empty()) s.package = package;
}

void resetFolders() {
  // Copied first, since the assignment below clears the id with everything else.
  std::string id = state().appId;
  state() = FolderState{};
  state().appId = id;
}

}  // namespace platform
