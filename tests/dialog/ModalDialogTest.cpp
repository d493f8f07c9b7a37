#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/asset/SpriteManagerAssetSource.h"
#include "dialog/DialogFixture.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Stage.h"

using namespace lexoria;

namespace {

class ModalDialogTest : public DialogFixture {
protected:
  // The sample content's common pictures, where the dialog frame lives.
  void loadSamplePictures() {
    const std::string images =
        std::string(LEXORIA_SOURCE_DIR) + "/resources/Lexoria-QV-resources/contents_root/images/";
    AssetLookup::setSource(std::make_shared<SpriteManagerAssetSource>());
    SpriteManager::initWithAssetList(images, false, false, false);
    bool loaded = false;
    SpriteManager::loadAssetCore("_common", platform::Value::array({"v1/v1_common_0.atf", "v1/v1_common_0.xml"}), 1,
                                 platform::Value(), [&] { loaded = true; });
    headless->stepFrames(3);
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    SpriteManager::unloadAsset("_common");
    AssetLookup::setSource(nullptr);
    DialogFixture::TearDown();
  }
};

std::uint8_t channel(std::uint32_t argb, int shift) { return static_cast<std::uint8_t>(argb >> shift); }

}  // namespace

// Over a red screen an open dialog's panel shows no red: the frame picture is opaque inside
// its border, and the veil lies under the panel.
TEST_F(ModalDialogTest, StartedPanelIsOpaqueOverAColouredScreen) {
  loadSamplePictures();
  headless->stage().addChild(platform::make<platform::Quad>(2208, 1242, 0xFF0000));
  auto d = std::make_shared<ModalDialog>();
  d->start();
  settle();
  ASSERT_DOUBLE_EQ(d->contents()->alpha(), 1);
  const double cx = 1104, cy = 621 + 17;
  for (auto [x, y] : {std::pair{cx, cy}, std::pair{cx - 700, cy - 350}, std::pair{cx + 700, cy + 350},
                      std::pair{cx, cy - 390}, std::pair{cx - 760, cy}}) {
    std::uint32_t p = headless->pixelAt(x, y);
    SCOPED_TRACE(testing::Message() << std::hex << p << " at " << std::dec << x << ", " << y);
    EXPECT_EQ(channel(p, 16), channel(p, 8));
    EXPECT_EQ(channel(p, 16), channel(p, 0));
    EXPECT_GE(channel(p, 8), 0xF8);
  }
  // Outside the panel the red shows, darkened by the veil.
  std::uint32_t out = headless->pixelAt(40, 40);
  EXPECT_GT(channel(out, 16), 0x40);
  EXPECT_LT(channel(out, 16), 0x60);
  EXPECT_EQ(channel(out, 8), 0);
  d->dismiss();
  settle();
}
