/*
 * Brings up a content cache for a test and steps the engine until a condition holds. The set-up
 * goes from folders to server to downloader to sprites, each resting on the one before, and waits
 * for the downloader by stepping frames.
 */
#include "support/contentcache/CachedContent.h"

#include <gtest/gtest.h>

#include "content/resolver/ContentCacheResolver.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "content/ResourceDownloader.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace testsupport {

bool stepUntil(HeadlessEngine& engine, const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    engine.step();
  }
  // The last step may have made pred true, so it is tested once more.
  return pred();
}

void startCachedContent(HeadlessEngine& engine, const char* tempPrefix, std::unique_ptr<TempAppFolders>& folders,
                        std::unique_ptr<net::FakeContentServer>& server) {
  using RD = lexoria::ResourceDownloader;
  using SM = lexoria::SpriteManager;
  // The folders come first because the server's root lies inside them.
  folders = std::make_unique<TempAppFolders>(tempPrefix, TempAppFolders::Layout{.under = {}, .package = true});
  platform::net::HttpClientConfig cfg;
  cfg.pollWaitMs = 1;
  platform::net::HttpClient::main().setConfig(cfg);
  RD::forTest_reset();
  server = std::make_unique<net::FakeContentServer>(*folders / "server");
  server->start();
  server->writeFile("metadata/filelist.json", "{}");
  bool done = false;
  RD::init("lexoria-qv", server->baseUrl(), "metadata/filelist.json", 4, [&] { done = true; });
  // On failure this returns at once, so the sprite set-up below is skipped.
  ASSERT_TRUE(stepUntil(engine, [&] { return done; }));
  SM::initWithAssetList("", false, false, true);
  SM::setResolver(std::make_shared<lexoria::ContentCacheResolver>());
}

}  // namespace testsupport
