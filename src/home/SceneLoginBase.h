#pragma once
// The login scene's behaviour. The scene keeps the life cycle, the stage plan and the layout
// decision, and wires the parts in login/: the update check and the opening with its hidden tap
// counter, the data-reset screen, the tablet's session-key login, the form's inputs and the three
// layouts (form, saved accounts, log-out list), the logins and what they store, the routing to
// the next scene, and the error dialog with the hand-over to the member page.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "home/login/AccountLogins.h"
#include "home/login/DataResetScreen.h"
#include "home/login/LoginContext.h"
#include "home/login/LoginErrorDialog.h"
#include "home/login/LoginForm.h"
#include "home/login/LoginLayouts.h"
#include "home/login/LoginOpening.h"
#include "home/login/LoginPlacements.h"
#include "home/login/LoginRouting.h"
#include "home/login/PostLoginSequence.h"
#include "home/login/SessionKeyLogin.h"
#include "platform/core/Value.h"
#include "platform/display/text/TextField.h"
#include "platform/uikit/TextInput.h"
#include "shell/SceneContents.h"

namespace lexoria {

class LXQVServerAPIClient;
class ModalDialog;

class SceneLoginBase : public SceneContents {
public:
  static constexpr const char* PRE_OPEN_MESSAGE =
      "12段階習熟度別トレーニング\nLexoriaは\n2019年4月1日から利用可能です。\nもう少しお待ちください。";
  static constexpr const char* CONTENT_DELETED = DataResetScreen::CONTENT_DELETED;
  static constexpr const char* USER_DATA_DELETED = DataResetScreen::USER_DATA_DELETED;
  static constexpr const char* NO_FOLDERS = DataResetScreen::NO_FOLDERS;
  static constexpr const char* TUTORIAL_NAME = LoginRouting::TUTORIAL_NAME;
  static constexpr double ACCOUNT_SLOT_GAP = LoginPlacements::ACCOUNT_SLOT_GAP;
  static constexpr double ACCOUNT_UPPER_SLOT_Y = LoginPlacements::ACCOUNT_UPPER_SLOT_Y;

  SceneLoginBase();
  ~SceneLoginBase() override;

  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;

  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;
  void onEnterFrame(double seconds) override;

  // Layouts.
  void viewLogin(bool viewBack = false) { layouts_.viewLogin(viewBack); }
  void viewAccountLogin() { layouts_.viewAccountLogin(); }
  void viewLogout() { layouts_.viewLogout(); }
  void layoutAccountButton(bool isLogout = false) { layouts_.layoutAccountButton(isLogout); }

  // Logins and what follows them.
  void login() { accountLogins_.login(); }
  void accountLogin(const platform::Value& entry) { accountLogins_.accountLogin(entry); }
  void logout(const platform::Value& entry) { accountLogins_.logout(entry); }
  void updateAccountFile() { accountLogins_.updateAccountFile(); }
  void updateUserSelectInfo() { postLogin_.start(); }

  // Errors and the member page.
  void onApiError(std::uint32_t resultCode, const std::optional<std::string>& errorText) {
    errors_.onApiError(resultCode, errorText);
  }
  void displayError(std::uint32_t resultCode, const std::optional<std::string>& errorText) {
    errors_.displayError(resultCode, errorText);
  }
  void openDialog(std::uint32_t resultCode) { errors_.openDialog(resultCode); }
  void openMyPage() { errors_.openMyPage(); }
  static void openMemberPage(LXQVServerAPIClient& client,
                             std::function<void(std::uint32_t, const std::optional<std::string>&)> onFailure) {
    LoginErrorDialog::openMemberPage(client, std::move(onFailure));
  }
  static std::string memberPageAddress(const std::string& ssoUrl, const std::string& oneTimeKey,
                                       const std::string& ssoAppId, const std::string& topPortalUrl) {
    return LoginErrorDialog::memberPageAddress(ssoUrl, oneTimeKey, ssoAppId, topPortalUrl);
  }
  static std::string messageForResultCode(const LXQVServerAPIClient& client, std::uint32_t code) {
    return LoginErrorDialog::messageForResultCode(client, code);
  }
  static bool isDeletableAppFolder(const std::filesystem::path& folder) {
    return DataResetScreen::isDeletableAppFolder(folder);
  }

  // For a push-notification service: stores the device token for the current member.
  virtual void pushNotificeCallback(const std::string& token, const std::optional<std::string>& errorCode,
                                    const std::optional<std::string>& errorMessage);

  // For tests and the screens tour.
  const platform::TextInputPtr& inputId() const { return form_.inputId(); }
  const platform::TextInputPtr& inputPass() const { return form_.inputPass(); }
  const std::vector<ActivatableButtonPtr>& accountButtons() const { return layouts_.accountButtons(); }
  platform::DisplayObjectPtr byId(const std::string& id) const { return ctx_.byId(id); }
  const std::shared_ptr<ModalDialog>& errorDialog() const { return errors_.dialog(); }
  const std::vector<ActivatableButtonPtr>& dialogButtons() const { return errors_.buttons(); }
  const std::vector<ActivatableButtonPtr>& resetButtons() const { return dataReset_.buttons(); }
  const platform::TextFieldPtr& deleteDataInfoText() const { return dataReset_.resultLine(); }
  const ActivatableButtonPtr& deleteDataBtn() const { return opening_.tapTarget(); }
  int deleteDataPushCount() const { return opening_.tapCount(); }
  const std::string& layout() const { return layouts_.layout(); }

protected:
  // Called once both post-login fetches have succeeded.
  virtual void gotoNext();
  void transitionNextScene() { routing_.transitionNextScene(); }

private:
  void decideLayout();
  void showQuitQuestion() { layouts_.showQuitQuestion(); }

  // The parts, each after those it uses.
  LoginContext ctx_;
  LoginForm form_;
  LoginLayouts layouts_;
  LoginErrorDialog errors_;
  PostLoginSequence postLogin_;
  LoginRouting routing_;
  AccountLogins accountLogins_;
  SessionKeyLogin sessionKey_;
  LoginOpening opening_;
  DataResetScreen dataReset_;
  platform::Listener frameListener_;
};

}  // namespace lexoria
