#pragma once
// Points every application folder into a fresh temporary directory for one test.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace shelltest {

class TempFolders : public ::testing::Test {
protected:
  void SetUp() override {
    auto dir = platform::createTempDirectory(std::filesystem::temp_directory_path(), "shelltest");
    ASSERT_TRUE(dir);
    root_ = *dir;
    platform::useFoldersUnder(root_);
  }
  void TearDown() override {
    platform::resetFolders();
    platform::deleteRecursively(root_);
  }
  std::filesystem::path storage() const { return platform::applicationStorageDirectory(); }
  std::filesystem::path root_;
};

}  // namespace shelltest
