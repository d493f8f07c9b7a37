// Screenshots of the login scene on the software renderer at 2208 by 1242, written to
// build/screens/ for the screens tour: the opening, the form, the saved-account list, the
// log-out list and an error dialog, over the sample content's pictures.
#include <filesystem>

#include "home/LoginFixture.h"

using namespace lexoria;
using platform::Value;

namespace {

class LoginScreens : public hometest::LoginFixture {
protected:
  void SetUp() override {
    LoginFixture::SetUp();
    out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    startToLogin();
  }
  void shot(const std::string& name) {
    headless->step();
    ASSERT_TRUE(headless->saveScreenshot((out / name).string())) << name;
  }
  std::filesystem::path out;
};

TEST_F(LoginScreens, Opening) {
  enter(Value::object());
  ASSERT_TRUE(pumpUntil([&] { return scene()->deleteDataBtn() != nullptr; }));
  headless->step(2.0);
  shot("login-opening.png");
  // The logo is centred on the white view: its disc lies left of the centre on the centre line
  // (the centre itself falls between the name's letters, white like the view).
  EXPECT_NE(headless->pixelAt(604, 621) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(LoginScreens, FormWhileTyping) {
  enter(Value::object({{"cut", true}}));
  ASSERT_TRUE(reachLayout("login"));
  type(scene()->inputId(), "member01");
  type(scene()->inputPass(), "secret");
  EXPECT_EQ(scene()->inputPass()->displayedText(), "••••••");
  headless->step(0.3);
  shot("login-form.png");
}

TEST_F(LoginScreens, SavedAccountsAndLogOutList) {
  saveAccounts(Value::object({{"U1", Value::object({{"uniq_id", "U1"}, {"nickname", "やまだ はな"}})},
                              {"U2", Value::object({{"uniq_id", "U2"}, {"nickname", "Taro Suzuki"}})}}));
  enter(Value::object({{"cut", true}}));
  ASSERT_TRUE(reachLayout("accountLogin"));
  headless->step(0.3);
  shot("login-accounts.png");
  scene()->viewLogout();
  headless->step(0.3);
  shot("login-logout.png");
}

TEST_F(LoginScreens, ErrorDialog) {
  enter(Value::object({{"cut", true}}));
  ASSERT_TRUE(reachLayout("login"));
  scene()->displayError(504, std::nullopt);
  ASSERT_TRUE(pumpUntil([&] { return !scene()->dialogButtons().empty() && scene()->dialogButtons()[0]->isActive(); }));
  headless->step(0.3);
  shot("login-error-dialog.png");
}

}  // namespace
