// The speaking tasks' how-to-use dialog: its pictures come with the task's split-resource group,
// where the ordinary groups have none of them.
#include <stdexcept>

#include "SpeakingScreenFixture.h"
#include "WyPlatform/AssetLookup.h"
#include "dialog/HelpDialog.h"
#include "dialog/PronounceHelpDialog.h"

using namespace lexoria;

namespace {

// The ordinary groups as the application has them around a speaking task: the dialogs' chrome,
// and none of the help pictures.
class ChromeOnly : public AssetLookup::Source {
public:
  platform::TexturePtr getTexture(const std::string& name, const std::string& atlas, const std::string& group) override {
    if (name.rfind("common_", 0) == 0) return platform::Texture::fromColor(80, 80, 0xFF808080);
    throw AssetLookup::notLoaded("Texture", group + "/" + atlas + "/" + name);
  }
  std::vector<platform::TexturePtr> getTexturesVector(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

class PronounceHelp : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    AssetLookup::setSource(std::make_shared<ChromeOnly>());
  }
  void TearDown() override {
    AssetLookup::setSource(nullptr);
    SpeakingScreenTest::TearDown();
  }
};

TEST_F(PronounceHelp, TheTimedTasksHelpFindsItsPicturesInTheTasksGroup) {
  for (const char* name : {"label_help_dialog_title", "how_to_use", "how_to_use_summary"}) picture(name, 600, 400);
  for (const char* type : {HelpDialog::TYPE_SBSB, HelpDialog::TYPE_SCSC, HelpDialog::TYPE_SDSD}) {
    SCOPED_TRACE(type);
    std::shared_ptr<HelpDialog> dialog;
    EXPECT_NO_THROW(dialog = HelpDialog::create<PronounceHelpDialog>(type));
    EXPECT_TRUE(dialog);
    EXPECT_THROW(HelpDialog::create<HelpDialog>(type), std::exception) << "the ordinary groups have no such picture";
  }
}

}  // namespace
