/*
 * Drives InitFileLoader against good, faulty, silent and unreachable servers and checks how many
 * requests go out, how often init_done is raised and what ends up in the shared InitVariables. A
 * test usually calls makeLoader, then downloadInitFile, then run, which steps the loop until the
 * listener has counted an event. The loop moves a manual clock, so waits of several seconds cost
 * no real time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/Preference.h"
#include "config/init/InitFileLoader.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/TempAppFolders.h"
#include "support/net/FakeContentServer.h"

using lexoria::InitFileLoader;
using lexoria::InitVariables;
using testsupport::net::FakeContentServer;

namespace {

constexpr const char* kPath = "qv_prod/conf/1.0.0/release.xml";
// Both values differ from what the fixture starts with (accessMode 5, isPreOpen false), so an
// applied file can be told from an ignored one.
constexpr const char* kGoodFile = "<init><accessMode>3</accessMode><isPreOpen>1</isPreOpen></init>";

class InitFileLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    clock_ = platform::useManualClock(100);
    folders_ = std::make_unique<testsupport::TempAppFolders>("initfile", testsupport::TempAppFolders::Layout{.under = "folders"});
    folder_ = folders_->path();
    server_ = std::make_unique<FakeContentServer>(folder_);
    server_->start();
    http_ = std::make_unique<platform::net::HttpClient>(loop_);
    vars_ = std::make_shared<InitVariables>();
    vars_->accessMode = 5;  // the built-in value
  }
  // The loader goes before the client it was given by reference, and the server stops before the
  // folder it serves from is removed.
  void TearDown() override {
    loader_.reset();
    http_.reset();
    server_->stop();
    folders_.reset();
    platform::setMonotonicClock(nullptr);
  }

  // The address has to be in vars_ before the load starts. The listener is attached here because
  // an empty address raises the event inside downloadInitFile, before any loop step. done_ is not
  // reset, so a test that builds several loaders must clear it itself.
  void makeLoader(std::string url, lexoria::InitFileTiming timing = {}) {
    vars_->initFileUrl = std::move(url);
    loader_ = std::make_unique<InitFileLoader>(vars_, loop_, *http_, timing);
    loader_->addEventListener(InitFileLoader::INIT_DONE, [this](platform::Event&) {
      ++done_;
      // Kept at the event because run goes on for 100 frames of 0.25 afterwards, which is 25
      // seconds of manual time.
      doneAt_ = clock_->now();
    });
  }
  // Manual time stands still while a transfer is in flight, so a real loopback round trip can
  // never outlast a manual time-out; `advanceWhileBusy` lets time pass for a silent server.
  void run(bool advanceWhileBusy = false) {
    // The bound turns a lost event into a failed done_ check instead of a hang. With no transfer
    // active, a three-second wait passes in 12 steps of 0.25.
    for (int i = 0; i < 200000 && done_ == 0; ++i)
      loop_.step(http_->activeCount() > 0 && !advanceWhileBusy ? 0.0 : 0.25);
    // A few more frames: nothing may follow "init_done".
    for (int i = 0; i < 100; ++i) loop_.step(0.25);
  }

  std::shared_ptr<platform::ManualClock> clock_;
  std::unique_ptr<testsupport::TempAppFolders> folders_;
  std::filesystem::path folder_;
  std::unique_ptr<FakeContentServer> server_;
  platform::RunLoop loop_;
  std::unique_ptr<platform::net::HttpClient> http_;
  std::shared_ptr<InitVariables> vars_;
  std::unique_ptr<InitFileLoader> loader_;
  int done_ = 0;
  double doneAt_ = 0;
};

}  // namespace

TEST_F(InitFileLoaderTest, CompletedAnswersAreNeverRetried) {
  struct Case {
    const char* name;
    const char* body;  // null: not served (404)
    bool accepted;
  } cases[] = {
      {"valid file", kGoodFile, true},
      {"missing accessMode", "<init><isPreOpen>1</isPreOpen></init>", false},
      {"not XML", "<<<not xml", false},
      {"empty body", "", false},
      {"absent file", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->clearHits();
    // Without this the absent-file row would still find the file of the row before it and would
    // not get its 404.
    platform::deleteFile(folder_ / kPath);
    if (c.body) server_->writeFile(kPath, c.body);
    done_ = 0;
    // Fresh variables for each row, because the first row sets accessMode to 3 and marks them as
    // done, which would hide a later refusal.
    vars_ = std::make_shared<InitVariables>();
    vars_->accessMode = 5;
    makeLoader(server_->url(kPath));
    loader_->downloadInitFile();
    EXPECT_EQ(done_, 0) << "init_done must wait for the answer";
    run();
    EXPECT_EQ(done_, 1);
    EXPECT_EQ(server_->hitCount(kPath), 1u);
    EXPECT_EQ(vars_->isInitDone(), c.accepted);
    EXPECT_EQ(vars_->accessMode, c.accepted ? 3 : 5);
    // The row without accessMode carries isPreOpen 1, yet the flag must stay false: a refused file
    // leaves nothing behind.
    EXPECT_EQ(vars_->isPreOpen, c.accepted);
    EXPECT_EQ(loop_.pendingTimers(), 0u);
  }
}

TEST_F(InitFileLoaderTest, InputOutputFailuresGetFourAttemptsThreeSecondsApart) {
  server_->writeFile(kPath, kGoodFile);
  // With a last value of 0 the fault meets all four requests here; the test that passes 1 sees
  // only its first request fail.
  server_->script(kPath, {FakeContentServer::Fault::ShortBody, {}, 0});
  makeLoader(server_->url(kPath));
  platform::ScopedTraceCapture trace;
  const double start = clock_->now();
  loader_->downloadInitFile();
  run();
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(server_->hitCount(kPath), 4u);
  EXPECT_EQ(loader_->retryCount(), InitFileLoader::MAX_RETRY_COUNT);
  // Manual time passes only while no transfer runs: exactly the three waits between attempts.
  EXPECT_GE(doneAt_ - start, 9.0);
  EXPECT_FALSE(vars_->isInitDone());
  EXPECT_EQ(vars_->accessMode, 5);
  EXPECT_TRUE(trace.contains("[InitFileLoader]"));
}

TEST_F(InitFileLoaderTest, UnreachableServerEndsOnceAfterFourAttempts) {
  const std::string url = server_->url(kPath);
  server_->stop();  // the port now refuses connections
  makeLoader(url, {15000, 30});
  loader_->downloadInitFile();
  run();
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(loader_->retryCount(), 3);
  EXPECT_FALSE(vars_->isInitDone());
}

TEST_F(InitFileLoaderTest, FailureThenValidFileSucceedsOnce) {
  server_->writeFile(kPath, kGoodFile);
  server_->script(kPath, {FakeContentServer::Fault::ShortBody, {}, 1});
  makeLoader(server_->url(kPath), {15000, 30});
  loader_->downloadInitFile();
  run();
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(server_->hitCount(kPath), 2u);
  EXPECT_TRUE(vars_->isInitDone());
  EXPECT_EQ(vars_->accessMode, 3);
}

TEST_F(InitFileLoaderTest, SilentServerEndsAtTheTimeOutWithoutRetry) {
  server_->writeFile(kPath, kGoodFile);
  server_->script(kPath, {FakeContentServer::Fault::Stall, {}, 0});
  makeLoader(server_->url(kPath), {2000, 30});
  const double start = clock_->now();
  loader_->downloadInitFile();
  // Let the request reach the server before any manual time passes.
  ASSERT_TRUE(testsupport::net::pumpUntil(loop_, [&] { return server_->hitCount(kPath) == 1; }, 200000, 0.0));
  // The stalled transfer stays active, so without the flag each step would be 0.0 and the time-out
  // would never come.
  run(/*advanceWhileBusy=*/true);
  EXPECT_EQ(done_, 1);
  EXPECT_GE(doneAt_ - start, 2.0);
  EXPECT_EQ(server_->hitCount(kPath), 1u);
  EXPECT_EQ(loader_->retryCount(), 0);
  EXPECT_FALSE(vars_->isInitDone());
  EXPECT_EQ(http_->activeCount(), 0u) << "the timed-out request must not linger";
}

TEST_F(InitFileLoaderTest, EmptyAddressEndsAtOnce) {
  makeLoader("");
  loader_->downloadInitFile();
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(loop_.pendingTimers(), 0u);
  EXPECT_EQ(vars_->accessMode, 5);
}

TEST_F(InitFileLoaderTest, LocalFileAddressIsRead) {
  // The Stub environments fetch the file from a local folder.
  ASSERT_TRUE(platform::writeTextFile(folder_ / "local/1.0.0/default.xml", kGoodFile));
  makeLoader(platform::fileUrlFromPath(folder_ / "local/1.0.0/default.xml"));
  loader_->downloadInitFile();
  run();
  EXPECT_EQ(done_, 1);
  EXPECT_TRUE(vars_->isInitDone());
}

TEST_F(InitFileLoaderTest, LoaderDroppedInsideInitDoneIsSafe) {
  server_->writeFile(kPath, kGoodFile);
  vars_->initFileUrl = server_->url(kPath);
  loader_ = std::make_unique<InitFileLoader>(vars_, loop_, *http_);
  // The reset destroys the loader while it is still dispatching and may take this closure with it,
  // so nothing may follow it in the listener. The frames that run adds afterwards give a late
  // callback into the dead loader the chance to show.
  loader_->addEventListener(InitFileLoader::INIT_DONE, [this](platform::Event&) {
    ++done_;
    loader_.reset();
  });
  loader_->downloadInitFile();
  run();
  EXPECT_EQ(done_, 1);
  EXPECT_TRUE(vars_->isInitDone());
}

TEST_F(InitFileLoaderTest, RefusedCertificateEndsAtOnceWithoutRetry) {
  FakeContentServer tls(folder_, testsupport::net::LoopbackServer::Scheme::Https);
  tls.writeFile(kPath, kGoodFile);
  tls.start();
  makeLoader(tls.url(kPath));  // the client trusts only the system bundle
  loader_->downloadInitFile();
  run();
  tls.stop();
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(loader_->retryCount(), 0);
  EXPECT_FALSE(vars_->isInitDone());
}

TEST_F(InitFileLoaderTest, AcceptedFileMovesTheConfigurationToItsEnvironment) {
  FakeContentServer tls(folder_, testsupport::net::LoopbackServer::Scheme::Https);
  tls.writeFile("qv_prod/conf/7.1.0/release.xml", kGoodFile);
  tls.start();
  // Has the client accept the test server's certificate; with its default bundle the connection is
  // refused, as in the test before.
  http_->setConfig({testsupport::net::TestCertificates::get().caFile});
  lexoria::DeploymentSettings d;
  d.accessMode = 0;
  d.hosts.contents = "127.0.0.1:" + std::to_string(tls.server().port());
  lexoria::PreferenceStaff pref(d, [] { return "7.1.0"; });
  EXPECT_EQ(pref.contentsServerUrlBase(), "https://" + d.hosts.contents + "/qv_p/contents_root/");
  // The loader writes into the very variables pref reads, so the accepted accessMode, 0 before and
  // 3 after, changes the base address from qv_p to qv_d with no further call on pref.
  InitFileLoader loader(pref.initValPtr(), loop_, *http_);
  bool done = false;
  loader.addEventListener(InitFileLoader::INIT_DONE, [&](platform::Event&) { done = true; });
  loader.downloadInitFile();
  ASSERT_TRUE(testsupport::net::pumpUntil(loop_, [&] { return done; }, 200000, 0.0));
  tls.stop();
  EXPECT_TRUE(pref.initVal().isInitDone());
  EXPECT_TRUE(pref.initVal().isPreOpen);
  EXPECT_EQ(pref.contentsServerUrlBase(), "https://" + d.hosts.contents + "/qv_d/contents_root/");
  EXPECT_EQ(pref.versionEnv(), "Release");
}
