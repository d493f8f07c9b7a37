#pragma once
// A content server on loopback, every application folder in a fresh temporary folder, and the
// content cache reset around each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ResourceDownloader.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/TempAppFolders.h"
#include "support/net/FakeContentServer.h"
#include "support/net/LoopbackServer.h"

class ContentCacheTest : public ::testing::Test {
protected:
  using RD = lexoria::ResourceDownloader;
  using Scheme = testsupport::net::LoopbackServer::Scheme;

  static constexpr double kYear2100 = 4102444800.0;  // Unix seconds

  void SetUp() override {
    platform::useManualClock();
    folders = std::make_unique<testsupport::TempAppFolders>("lexoria-content-test",
                                                            testsupport::TempAppFolders::Layout{.under = {}, .package = true});
    root = folders->path();
    platform::net::HttpClientConfig cfg;
    cfg.caBundlePath = testsupport::net::TestCertificates::get().caFile;
    cfg.pollWaitMs = 2;
    platform::net::HttpClient::main().setConfig(cfg);
    RD::forTest_reset();
    server = std::make_unique<testsupport::net::FakeContentServer>(root / "server");
    server->start();
  }

  void TearDown() override {
    RD::forTest_reset();
    if (server) server->stop();
    platform::setMonotonicClock(nullptr);
    folders.reset();
  }

  static bool pump(const std::function<bool()>& pred, int maxSteps = 20000) {
    return testsupport::net::pumpUntil(platform::RunLoop::main(), pred, maxSteps);
  }
  // Steps that let anything still pending arrive.
  static void settle() { pump([] { return false; }, 30); }

  void initCache(const std::string& listJson = "{}", testsupport::net::FakeContentServer* on = nullptr,
                 bool verbose = false) {
    auto* s = on ? on : server.get();
    s->writeFile("metadata/filelist.json", listJson);
    bool done = false;
    RD::init("lexoria-qv", s->baseUrl(), "metadata/filelist.json", 4, [&] { done = true; }, verbose);
    ASSERT_TRUE(pump([&] { return done; }));
    s->clearHits();
  }

  // A copy already in the cache, modified now.
  void putCached(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(RD::cacheFolder() / path, bytes));
  }
  std::string cached(const std::string& path) {
    return platform::readFileBytes(RD::cacheFolder() / path).value_or("<absent>");
  }
  // Partial downloads left behind, in the system's temporary folder or the cache's own.
  std::size_t leftoverTempFiles() const {
    std::size_t n = 0;
    for (const auto& dir : {root / "tmp", RD::cacheFolder() / ".partial"})
      if (auto l = platform::listDirectory(dir)) n += l->size();
    return n;
  }

  struct Answer {
    bool called = false;
    std::shared_ptr<lexoria::LocalFile> file;
    std::vector<std::string> failures;
  };
  // Resolves and waits for the answer; with failAnswer false no answer comes, so it waits for
  // the failure and then a few more steps.
  std::shared_ptr<Answer> resolve(const std::string& path, bool force = false, bool failAnswer = true) {
    auto a = std::make_shared<Answer>();
    RD::resolvePath(
        path,
        [a](const std::shared_ptr<lexoria::LocalFile>& f) {
          a->called = true;
          a->file = f;
        },
        force,
        [a, failAnswer](const std::string& reason) {
          a->failures.push_back(reason);
          return failAnswer;
        });
    EXPECT_FALSE(a->called) << "answered synchronously";
    pump([a] { return a->called || !a->failures.empty(); });
    settle();
    return a;
  }

  std::unique_ptr<testsupport::TempAppFolders> folders;
  std::filesystem::path root;
  std::unique_ptr<testsupport::net::FakeContentServer> server;
};
