// The download dialog: its meter follows the progress and its background goes with it.
#include <filesystem>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/asset/SpriteManagerAssetSource.h"
#include "WyPlatform/AssetLookup.h"
#include "dialog/DialogFixture.h"
#include "dialog/DownloadProgressModalDialog.h"

using namespace lexoria;

namespace {

// Checks the download dialog's meter and background against plain-colour pictures, which the
// fixture registers before a test creates a dialog. The first test reads sizes and options from
// dialogs that are never started. The second steps frames through start and dismiss to follow the
// background in and out of its layer. The third replaces the plain pictures with the sample
// content's atlases, renders the dialog and compares pixels on the meter.
class DownloadDialogTest : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    assets->add(DownloadProgressModalDialog::BACKGROUND_TEXTURE, 64, 64, 0xFFE8E4DA);
    assets->add(DownloadProgressModalDialog::METER_BG_TEXTURE, 780, 95, 0xFFCCCCCC);
    assets->add(DownloadProgressModalDialog::METER_TEXTURE, 32, 32, 0xFFE03C31);
  }
};

}  // namespace

TEST_F(DownloadDialogTest, MeterWidthIsProgressTimesSevenHundredFifty) {
  auto d = DownloadProgressModalDialog::create();
  EXPECT_EQ(d->progress(), 0);
  EXPECT_DOUBLE_EQ(d->meter()->width(), 0);
  EXPECT_DOUBLE_EQ(d->meter()->x(), -377);
  EXPECT_DOUBLE_EQ(d->meter()->y(), -24);
  EXPECT_DOUBLE_EQ(d->meter()->height(), 75);
  // The values fall as well as rise, so a meter that only grew or added up its steps would fail:
  // 1.0 gives 750, the next 0.0 gives 0, then 0.2 gives 150.
  for (double p : {0.5, 1.0, 0.0, 0.2}) {
    d->setProgress(p);
    EXPECT_DOUBLE_EQ(d->progress(), p);
    EXPECT_DOUBLE_EQ(d->meter()->width(), p * 750) << p;
  }
  // Only the height is passed, so the width of 876 shows that the dialog's own defaults fill in
  // the options left out.
  auto sized = DownloadProgressModalDialog::create(platform::Value{{"height", 500}});
  EXPECT_DOUBLE_EQ(sized->options()["width"].toNumber(), 876);
  EXPECT_DOUBLE_EQ(sized->options()["height"].toNumber(), 500);
}

TEST_F(DownloadDialogTest, BackgroundFadesInUnderTheVeilAndIsGoneAfterDismiss) {
  auto d = DownloadProgressModalDialog::create();
  // This pointer keeps the background alive after the dialog lets go of it, so its parent can
  // still be checked at the end.
  auto background = d->background();
  ASSERT_NE(background, nullptr);
  ASSERT_NE(background->parent(), nullptr);
  EXPECT_EQ(background->alpha(), 0);
  EXPECT_DOUBLE_EQ(background->width(), 2208);
  // Taken before the dismissal, because the background has no parent to ask afterwards.
  auto* layer = background->parent();
  d->start();
  headless->stepFrames(40);
  EXPECT_DOUBLE_EQ(background->alpha(), 1);
  // The dialog's veil went on the same layer above it.
  EXPECT_LT(layer->getChildIndex(background.get()), layer->numChildren() - 1);
  d->setProgress(0.5);
  d->dismiss();
  headless->stepFrames(40);
  EXPECT_EQ(d->background(), nullptr);
  EXPECT_EQ(background->parent(), nullptr);
  EXPECT_EQ(layer->getChildIndex(background.get()), -1);
}

TEST_F(DownloadDialogTest, ScreenWithTheSamplePictures) {
  // The sample content's own atlases, loaded as the common group.
  const std::string images = std::string(LEXORIA_SOURCE_DIR) + "/resources/Lexoria-QV-resources/contents_root/images/";
  AssetLookup::setSource(std::make_shared<SpriteManagerAssetSource>());
  SpriteManager::initWithAssetList(images, false, false, false);
  bool loaded = false;
  SpriteManager::loadAssetCore("_common",
                               platform::Value::array({"common1.atf", "common1.xml", "v1/v1_common_0.atf",
                                                       "v1/v1_common_0.xml", "v1/v1_repeat_backgrounds_0.png",
                                                       "v1/v1_repeat_backgrounds_0.xml"}),
                               1, platform::Value(), [&] { loaded = true; });
  // The load reports back through the callback, so frames must run before the flag is checked;
  // without the pictures the rest of the test has nothing to draw.
  headless->stepFrames(3);
  ASSERT_TRUE(loaded);
  auto d = DownloadProgressModalDialog::create();
  d->start();
  d->setProgress(0.6);
  headless->stepFrames(40);
  std::filesystem::create_directories(std::string(LEXORIA_SOURCE_DIR) + "/build/screens");
  EXPECT_TRUE(headless->saveScreenshot(std::string(LEXORIA_SOURCE_DIR) + "/build/screens/download_progress_dialog.png"));
  // Left of the meter's end it is filled, right of it empty.
  auto b = d->meter()->getBounds(&headless->stage());
  // 0.6 * 750 = 450, measured in stage coordinates, so the dialog must be drawn unscaled.
  EXPECT_NEAR(b.width, 450, 0.5);
  // 20 lies inside the filled 450, and 600 lies past it but still within the full 750.
  EXPECT_NE(headless->pixelAt(b.x + 20, b.y + 30), headless->pixelAt(b.x + 600, b.y + 30));
  d->dismiss();
  headless->stepFrames(40);
  SpriteManager::unloadAsset("_common");
  AssetLookup::setSource(nullptr);
}
