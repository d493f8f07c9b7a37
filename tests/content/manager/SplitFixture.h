#pragma once
// Split-resource tests: a headless engine on a manual clock, a loopback content server with a few
// pictures, and helpers that step the loop 1 ms at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/manager/ResourcesSplitAssetManager.h"
#include "platform/net/HttpClient.h"
#include "support/TempFolder.h"
#include "support/engine/HeadlessEngine.h"
#include "support/net/FakeContentServer.h"
#include "support/net/LoopbackServer.h"

namespace splittest {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A 20 by 20 PNG of the sample content.
inline std::string samplePng() {
  static const std::string png =
      readFile(std::filesystem::path(LEXORIA_SOURCE_DIR) /
               "resources/Lexoria-QV-resources/contents_root/images/v1/v1_strictEdge_0.png");
  return png;
}

class SplitTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Lost and restored textures are those the frames draw: every frame is drawn.
    engine = std::make_unique<testsupport::HeadlessEngine>(552, 310, 1.0 / 60,
                                                           testsupport::HeadlessEngine::Drawing::EveryFrame);
    platform::net::HttpClientConfig cfg;
    cfg.pollWaitMs = 2;
    platform::net::HttpClient::main().setConfig(cfg);
    server = std::make_unique<testsupport::net::FakeContentServer>(folder.path() / "server");
    server->start();
  }
  void TearDown() override { server->stop(); }

  // Steps 1 ms at a time until done() or the step budget runs out.
  bool pump(const std::function<bool()>& done, int maxSteps = 5000) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      engine->step(0.001);
    }
    return done();
  }

  testsupport::TempFolder folder{"lexoria-split-test"};
  std::unique_ptr<testsupport::HeadlessEngine> engine;
  std::unique_ptr<testsupport::net::FakeContentServer> server;
};

}  // namespace splittest
