#pragma once
// Points every application folder into a fresh temporary directory for one test.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/TempAppFolders.h"

namespace shelltest {

class TempFolders : public ::testing::Test {
protected:
  void SetUp() override {
    folders_ = std::make_unique<testsupport::TempAppFolders>("shelltest");
    root_ = folders_->path();
  }
  void TearDown() override { folders_.reset(); }
  std::filesystem::path storage() const { return platform::applicationStorageDirectory(); }
  std::unique_ptr<testsupport::TempAppFolders> folders_;
  std::filesystem::path root_;
};

}  // namespace shelltest
