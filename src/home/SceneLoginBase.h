#pragma once
// The login scene's behaviour: the update check, the opening with its hidden tap counter, the
// data-reset screen, the tablet's session-key login, the three layouts (form, saved accounts,
// log-out list), the logins and what they store, the routing to the next scene, and the
// scene's own error dialog with the hand-over to the member page.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "config/LessonResults.h"
#include "home/Visit.h"
#include "platform/core/Value.h"
#include "platform/display/text/TextField.h"
#include "platform/uikit/TextInput.h"
#include "shell/SceneContents.h"

namespace lexoria {

class LXQVServerAPIClient;
class ModalDialog;
struct ModeContents;
struct ObjectLevelSetting;

class SceneLoginBase : public SceneContents {
public:
  static constexpr const char* PRE_OPEN_MESSAGE =
      "12段階習熟度別トレーニング\nLexoriaは\n2019年4月1日から利用可能です。\nもう少しお待ちください。";
  static constexpr const char* CONTENT_DELETED = "学習データを削除しました。アプリを終了してください";
  static constexpr const char* USER_DATA_DELETED = "ユーザーデータを削除しました。アプリを終了してください";
  static constexpr const char* NO_FOLDERS = "キャッシュディレクトリ及びストレージディレクトリにアクセスできません。";
  static constexpr const char* TUTORIAL_NAME = "HowToUse";
  static constexpr double ACCOUNT_SLOT_GAP = 240;
  static constexpr double ACCOUNT_UPPER_SLOT_Y = 540;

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
  void viewLogin(bool viewBack = false);
  void viewAccountLogin();
  void viewLogout();

  // Logins and what follows them.
  void login();
  void accountLogin(const platform::Value& entry);
  void logout(const platform::Value& entry);
  void layoutAccountButton(bool isLogout = false);
  void updateAccountFile();
  void updateUserSelectInfo();

  // Errors and the member page.
  void onApiError(std::uint32_t resultCode, const std::optional<std::string>& errorText);
  void displayError(std::uint32_t resultCode, const std::optional<std::string>& errorText);
  void openDialog(std::uint32_t resultCode);
  void openMyPage();
  // The member page: the device's home-loading page where it has one, else the sign-on page with
  // a one-time key in the browser; `onFailure` gets a failed key request.
  static void openMemberPage(LXQVServerAPIClient& client,
                             std::function<void(std::uint32_t, const std::optional<std::string>&)> onFailure);

  // The member-page address: escaped application id and portal page, the key as it comes.
  static std::string memberPageAddress(const std::string& ssoUrl, const std::string& oneTimeKey,
                                       const std::string& ssoAppId, const std::string& topPortalUrl);
  // The dialog's text for a code; a code outside the facade's table gives the general message
  // with the code.
  static std::string messageForResultCode(const LXQVServerAPIClient& client, std::uint32_t code);
  // Whether a folder may be deleted by the data-reset screen: only inside the application's own
  // storage or cache folder, never a link, the root or the home folder.
  static bool isDeletableAppFolder(const std::filesystem::path& folder);

  // For a push-notification service: stores the device token for the current member.
  virtual void pushNotificeCallback(const std::string& token, const std::optional<std::string>& errorCode,
                                    const std::optional<std::string>& errorMessage);

  // For tests and the screens tour.
  const platform::TextInputPtr& inputId() const { return inputId_; }
  const platform::TextInputPtr& inputPass() const { return inputPass_; }
  const std::vector<ActivatableButtonPtr>& accountButtons() const { return accountButtons_; }
  platform::DisplayObjectPtr byId(const std::string& id) const;
  const std::shared_ptr<ModalDialog>& errorDialog() const { return dialog_; }
  const std::vector<ActivatableButtonPtr>& dialogButtons() const { return dialogButtons_; }
  const std::vector<ActivatableButtonPtr>& resetButtons() const { return resetButtons_; }
  const platform::TextFieldPtr& deleteDataInfoText() const { return deleteDataInfoText_; }
  const ActivatableButtonPtr& deleteDataBtn() const { return deleteDataBtn_; }
  int deleteDataPushCount() const { return deleteDataPushCount_; }
  const std::string& layout() const { return layout_; }

protected:
  // Called once both post-login fetches have succeeded.
  virtual void gotoNext();
  void transitionNextScene();

private:
  using Text = std::optional<std::string>;  // the facade's optional texts

  void makeInputs();
  void startOpening();
  void openingEnded();
  void decideLayout();
  void buildDeleteDataScreen();
  void deleteContents();
  void deleteUserData();
  void setInfoText(const std::string& text);
  void removeDeleteDataBtn();
  void sessionKeyLogin();
  void onHttpsSessionKey(const std::optional<std::string>& key, int code, const std::string& message);
  void onSessionKey(const std::optional<std::string>& key, int code, const std::string& message);
  void onUniqueId(bool ok, std::uint32_t code, const Text&, const Text&, const Text& message);
  void sessionKeyFailed(std::uint32_t code, const std::optional<std::string>& message);
  void showQuitQuestion();
  void setVisible(const std::string& id, bool visible);
  void beginLayout();
  void endLayout();
  void removeAccountButtons();
  void accountTapped(const std::string& uid, bool isLogout);
  void submitFromKeyboard();
  void tabFrom(bool fromId);
  void onLoggedIn(bool ok, std::uint32_t code, const Text& message);
  void onSessionUpdated(const std::string& uid, bool ok, std::uint32_t code, const Text& message);
  void onLoggedOut(const std::string& uid);
  void onLevelSetting(bool ok, std::uint32_t code, std::shared_ptr<ObjectLevelSetting> setting);
  void onModeContents(bool ok, std::uint32_t code, const Text&, const Text&, std::shared_ptr<ModeContents> contents);
  void onPostLoginFailure(std::uint32_t code);
  void routeAfterLogin();
  void errorDialogDue(std::uint32_t resultCode);
  void showDialog(std::uint32_t resultCode, const platform::Value& reentry, const std::string& message);
  std::optional<std::string> memberId() const;

  // Entry state.
  platform::Value params_;
  bool isPreOpen_ = false;
  bool cut_ = false;
  bool kickout_ = false;
  bool skipLogo_ = false;
  int deleteDataPushCount_ = 0;
  Visit visit_;  // the timed steps and the update check of one entry
  ActivatableButtonPtr deleteDataBtn_;
  platform::TextFieldPtr deleteDataInfoText_;
  platform::TextFieldPtr versionText_;
  std::vector<ActivatableButtonPtr> resetButtons_;
  LXQVServerAPIClient* apiClient_ = nullptr;
  std::unique_ptr<LessonResults> accounts_;
  platform::TextInputPtr inputId_, inputPass_;
  std::vector<platform::Listener> inputListeners_;
  platform::Listener frameListener_;
  std::string layout_;

  // Login working state.
  bool firstGoalSettingFlg_ = true;
  std::optional<std::uint32_t> selectedMode_;
  std::uint32_t levelId_ = 0;
  platform::Value account_;
  std::vector<ActivatableButtonPtr> accountButtons_;
  platform::Value userSelectInfo_;
  platform::Value userSelectContentsInfo_;

  std::shared_ptr<ModalDialog> dialog_;
  std::vector<ActivatableButtonPtr> dialogButtons_;
};

}  // namespace lexoria
