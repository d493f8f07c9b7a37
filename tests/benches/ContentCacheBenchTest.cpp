// The content-cache benches against the fake content server.
#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "WyPlatform/scene/Scene.h"
#include "platform/core/Trace.h"
#include "support/net/FakeContentServer.h"
#include "support/net/LoopbackServer.h"

using namespace lexoria;
using platform::Value;

namespace benchtest {
namespace {

// Stands for the role-play scene: only what the pre-download asks of it.
class RoleplayStandIn : public Scene {
public:
  std::string className() const override { return SceneNames::ROLEPLAY; }
  Value requiredAssetsList() const override {
    // One asset list with two resources. SCENE_FILE has to stay among them, since the
    // bulk-download test below proves that this list was fetched by finding that file in the
    // cache.
    return Value::array({Value::object({{"resources", Value::array({SceneTestResourceDownloader::SCENE_FILE,
                                                                     "images/v1/v1_roleplay_0.xml"})}})});
  }
};

// Gives each test a content server of its own and an app configured with its address, already
// standing at the login scene.
class ContentBench : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    platform::ClassRegistry::instance().add(SceneNames::ROLEPLAY,
                                            [] { return std::static_pointer_cast<platform::Object>(platform::make<RoleplayStandIn>()); });
    server = std::make_unique<testsupport::net::FakeContentServer>(resources / "contents_root");
    server->start();
    // The server's address goes into the configuration, so the server is started before this line
    // and the app after it.
    configure(true, {}, server->baseUrl());
    start();
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which can
    // rely on the server because it was made above.
    ASSERT_TRUE(reachLogin());
  }
  void TearDown() override {
    // The app goes down first, so the server is still there for whatever the app does while
    // closing.
    BenchFixture::TearDown();
    server->stop();
  }
  std::unique_ptr<testsupport::net::FakeContentServer> server;
};

TEST_F(ContentBench, EveryCheckGroupPassesWithTheLabelsOfTheChecks) {
  platform::ScopedTraceCapture trace;
  // Requests made by the start and the login are forgotten, so the hit counts further down belong
  // to the bench alone.
  server->clearHits();
  ASSERT_TRUE(enter<SceneTestResourceDownloader>(SceneTestResourceDownloader::NAME));
  // Either ending stops the wait, so a failed run need not use up the limit. Passing this line
  // therefore does not mean success; the search for "! NG:" that follows decides that and prints
  // the whole trace.
  ASSERT_TRUE(pumpUntil([&] { return trace.contains("ResourceDownloader : all") || trace.contains("tests is NG"); }, 4000));
  EXPECT_FALSE(trace.contains("! NG:")) << trace.joined();
  for (const char* label :
       {"filelist file exists.", "file1 in cache removed.", "file1 is not inApp.", "file1 is not cached",
        "resolve file1 succeeded.", "cache file 1 downloaded.", "resolved file is in cache dir.",
        "file1 url is now cached", "file2 in not cache", "file2 is inApp", "resolve file2 succeeded",
        "resolved file is in app dir.", "file3 is not exists(cache)", "file3 is not exists(inApp)",
        "resolve file3 failed.", "path in asset1 is not cached.", "path in asset1 is cached.",
        "path in assetsList1 is not cached.", "path in assetsList1 is cached.", "nothing downloaded when cache exists.",
        "one file downloaded because the file updated at the server.", "file pointed in SceneContent is not cached",
        "file pointed in lessonData is not cached",
        "downloadLessonDataAndAssets will aborted with 'lesson id not exists' error.",
        "downloadLessonDataAndAssets have continued though 'lesson id not exists' error was throwed.",
        "file pointed in SceneContent is now cached", "file pointed in lessonData is now cached",
        "filelist.json is not exists.", "filelist.json is re-downloaded.",
        "nothing downloaded since path matches to ignoreFileModifiledList.", "a file downloaded with 'forceDownload'.",
        "resolvePathToURLRequest with existing file.", "resolvePathToURLRequest with no-existing file."})
    EXPECT_TRUE(trace.contains(std::string("- ok: ") + label)) << label;
  EXPECT_TRUE(trace.contains("loadAsset completed."));
  EXPECT_TRUE(trace.contains("loadAssetsList completed."));
  // The list that does not exist was asked for, and still let the chain go on.
  EXPECT_EQ(server->hitCount("__metadata/filelist.json"), 1u);
  std::size_t file4 = 0;
  // The comparison yields a bool, added as 0 or 1, so three hits of which two name the file give
  // 2.
  for (const auto& hit : server->hits()) file4 += hit.path.find("InteractionSpeaking") != std::string::npos;
  EXPECT_EQ(file4, 2u) << "once resolved, once forced";
  EXPECT_FALSE(trace.contains("downloadLessonDataAndAssets will aborted with 'lesson id not exists' error. ,"));
  shot("90_03_content_cache_bench");
}

TEST_F(ContentBench, TheBulkDownloadRunsBehindTheProgressDialogAndClosesIt) {
  auto bench = enter<SceneTestFirstTimeDownload>(SceneTestFirstTimeDownload::NAME);
  ASSERT_TRUE(bench);
  // The bench is asked directly whether it is done, and its dialog pointer must be empty at that
  // same moment.
  ASSERT_TRUE(pumpUntil([&] { return bench->finished(); }, 3000));
  EXPECT_FALSE(bench->dialog());
  EXPECT_TRUE(ResourceDownloader::isCached(SceneTestResourceDownloader::SCENE_FILE))
      << "the role-play scene's assets came with the shortcut list";
  // The bench has let go of its dialog already; these frames give the closing time to finish
  // before the global count of open dialogs is read.
  headless->stepFrames(60);
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
}

TEST_F(ContentBench, LeavingTheBulkDownloadClosesItsDialog) {
  // Both picture requests are made to stall, so the download is still under way and its dialog
  // still open when the test leaves the scene.
  server->script("images/v1/v1_roleplay_0-rgb.atf", {testsupport::net::FakeContentServer::Fault::Stall, {}, 0});
  server->script("images/v1/v1_roleplay_0.atf", {testsupport::net::FakeContentServer::Fault::Stall, {}, 0});
  auto bench = enter<SceneTestFirstTimeDownload>(SceneTestFirstTimeDownload::NAME);
  ASSERT_TRUE(bench);
  EXPECT_TRUE(bench->dialog());
  StoryBoard::gotoScene(Value(SceneNames::TEST_HOME));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TEST_HOME && stackIdle(); }));
  headless->stepFrames(60);
  // The local shared pointer keeps the bench object alive after its scene is gone, so it can still
  // be asked.
  EXPECT_FALSE(bench->dialog());
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
}

}  // namespace
}  // namespace benchtest
