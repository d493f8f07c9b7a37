#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/TempAppFolders.h"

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
