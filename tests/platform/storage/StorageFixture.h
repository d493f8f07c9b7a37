#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/TempAppFolders.h"

// Moves a file's modification time back past the age at which a temporary counts as stale.
inline void makeStale(const std::filesystem::path& p) {
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= static_cast<time_t>(2 * platform::kStaleTemporarySeconds);
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

// A fresh folder per test; every application folder but the package points into it.
class StorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    folders = std::make_unique<testsupport::TempAppFolders>("lexoria-storage-test");
    root = folders->path();
  }
  void TearDown() override { folders.reset(); }
  static void put(const std::filesystem::path& p, const std::string& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(p, bytes)) << p;
  }
  static std::string get(const std::filesystem::path& p) { return platform::readFileBytes(p).value_or("<absent>"); }

  std::unique_ptr<testsupport::TempAppFolders> folders;
  std::filesystem::path root;
};
