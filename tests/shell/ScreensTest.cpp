// Screenshots of the start-up's screens on the software renderer at 2208 by 1242, written to
// build/screens/ for the screens tour: the loading scene, the fatal network dialog, an error
// dialog with a long message and the maintenance scene, over the sample content's pictures.
#include <filesystem>

#include "shell/MemberErrorRouting.h"
#include "shell/StartupFixture.h"

using namespace lexoria;

namespace {

class Screens : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    auto sample = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    if (std::filesystem::exists(sample / "images"))
      std::filesystem::copy(sample / "images", resources / "contents_root" / "images",
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
  }
  void shot(const std::string& name) {
    headless->step();
    ASSERT_TRUE(headless->saveScreenshot((out / name).string())) << name;
  }
  std::filesystem::path out;
};

}  // namespace

TEST_F(Screens, LoadingScene) {
  start();
  ASSERT_TRUE(pumpUntil([this] { return app->phase() == "window"; }));
  headless->step(0.4);  // the dots part-way through their cycle
  shot("startup-loading.png");
  // The busy indicator's dots over the cream view.
  EXPECT_NE(headless->pixelAt(1104 - 132, 621) & 0xFFFFFF, 0xFFF7C9u);
}

TEST_F(Screens, FatalNetworkDialog) {
  setNetwork(false);
  start();
  ASSERT_TRUE(finish());
  headless->stepFrames(30);
  shot("dialog-fatal-network.png");
}

TEST_F(Screens, ErrorDialogWithALongMessage) {
  start();
  ASSERT_TRUE(reachLogin());
  std::string message;
  for (int i = 0; i < 60; ++i)
    message += "通信中にエラーが発生しました。時間をおいてもう一度お試しください。(" + std::to_string(i + 1) + ")\n";
  GlobalErrorHandler::retryErrorDialog(message, "[AE02-LexoriaPackage.SceneAppTop-500]", nullptr);
  headless->stepFrames(30);
  shot("dialog-error-long.png");
}

TEST_F(Screens, MaintenanceScene) {
  start();
  ASSERT_TRUE(reachLogin());
  MemberErrorRouting::show(400, std::string("【メンテナンスのお知らせ】\n12月27日(日) 2:00〜6:00 はサービスを停止しています。\nご不便をおかけしますが、ご了承ください。"),
                           std::nullopt);
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::MAINTENANCE && stackIdle(); }));
  headless->stepFrames(10);
  shot("scene-maintenance.png");
}
