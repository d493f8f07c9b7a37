#include <cstdlib>

#include "StorageFixture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and restores them after.
class EnvGuard {
public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
    resetFolders();
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(StorageTest, FoldersFollowXdgAndTheOverride) {
  EXPECT_EQ(applicationStorageDirectory(), root / "storage");
  EXPECT_EQ(cacheDirectory(), root / "cache");
  EXPECT_TRUE(fs::is_directory(temporaryDirectory()));

  EnvGuard env;
  resetFolders();
  put(root / "config" / "user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  const std::string home = (root / "home").string();
  env.set("HOME", home.c_str());
  env.set("XDG_CONFIG_HOME", (root / "config").c_str());
  env.set("XDG_DATA_HOME", "/data");
  env.set("XDG_CACHE_HOME", nullptr);
  env.set("XDG_DESKTOP_DIR", nullptr);
  env.set("XDG_DOCUMENTS_DIR", nullptr);
  env.set("TMPDIR", "/scratch");
  env.set("LEXORIA_PACKAGE_DIR", "/opt/pkg");
  setApplicationId("jp.example.app");
  EXPECT_EQ(applicationStorageDirectory(), fs::path("/data/jp.example.app"));
  EXPECT_EQ(cacheDirectory(), root / "home/.cache/jp.example.app");
  EXPECT_TRUE(fs::is_directory(root / "home/.cache/jp.example.app"));  // the cache folder exists once asked for
  EXPECT_EQ(documentsDirectory(), root / "home/Dokumente");
  EXPECT_EQ(desktopDirectory(), root / "home/Desktop");
  EXPECT_EQ(temporaryDirectory(), fs::path("/scratch"));
  EXPECT_EQ(applicationDirectory(), fs::path("/opt/pkg"));

  resetFolders();
  put(root / "plainfile", "x");
  env.set("XDG_CACHE_HOME", (root / "plainfile").c_str());  // cannot hold a folder
  EXPECT_FALSE(cacheDirectory().has_value());
  resetFolders();
  env.set("HOME", nullptr);
  env.set("XDG_CACHE_HOME", nullptr);
  EXPECT_FALSE(cacheDirectory().has_value());
}

TEST(Folders, TheApplicationNamesItsFolders) {
  const std::string saved = applicationId();
  resetFolders();
  for (const char* bad : {"", "a/b", "..", ".", "x\\y"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(setApplicationId(bad), std::invalid_argument);
  }
  if (saved.empty()) {
    // Without an id the storage and cache folders would be the shared XDG folders themselves.
    EXPECT_THROW(applicationStorageDirectory(), std::logic_error);
    EXPECT_THROW(cacheDirectory(), std::logic_error);
  }
  setApplicationId("jp.example.other");
  EXPECT_EQ(applicationId(), "jp.example.other");
  EXPECT_EQ(applicationStorageDirectory().filename(), "jp.example.other");
  resetFolders();
  if (!saved.empty()) setApplicationId(saved);
}

// Without LEXORIA_PACKAGE_DIR and with no "app" beside the binary (a test binary), the package
// is the installed one under the binary's prefix: no source-tree path is compiled in.
TEST(Folders, PackageIsBesideTheBinaryOrUnderItsPrefix) {
  const char* old = std::getenv("LEXORIA_PACKAGE_DIR");
  std::string saved = old ? old : "";
  ::unsetenv("LEXORIA_PACKAGE_DIR");
  resetFolders();
  fs::path pkg = applicationDirectory();
  if (old) ::setenv("LEXORIA_PACKAGE_DIR", saved.c_str(), 1);
  resetFolders();
  const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(pkg, exeDir.parent_path() / kInstalledPackage);
  // The tests read the source tree's package through LEXORIA_PACKAGE_DIR.
  EXPECT_EQ(applicationPath("json/EmbeddedSounds.json").path, applicationDirectory() / "json" / "EmbeddedSounds.json");
  EXPECT_EQ(applicationPath("../deployment.json").error, PathError::ParentSegment);
  EXPECT_TRUE(fs::is_regular_file(applicationDirectory() / "json" / "EmbeddedSounds.json"));
}
