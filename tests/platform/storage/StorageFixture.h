#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

// A fresh folder per test; every application folder but the package points into it.
class StorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto dir = platform::createTempDirectory(std::filesystem::temp_directory_path(), "lexoria-storage-test");
    ASSERT_TRUE(dir);
    root = *dir;
    platform::useFoldersUnder(root);
  }
  void TearDown() override {
    platform::resetFolders();
    if (!root.empty()) platform::deleteRecursively(root);
  }
  static void put(const std::filesystem::path& p, const std::string& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(p, bytes)) << p;
  }
  static std::string get(const std::filesystem::path& p) { return platform::readFileBytes(p).value_or("<absent>"); }

  std::filesystem::path root;
};
