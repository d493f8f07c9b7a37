#pragma once
// The data-reset screen that the opening's five taps ask for: delete the downloaded content,
// delete the local records, and quit; each deletion reports on one result line and lets the
// quit button work.
#include <filesystem>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "home/login/LoginContext.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class DataResetScreen {
public:
  static constexpr const char* CONTENT_DELETED = "学習データを削除しました。アプリを終了してください";
  static constexpr const char* USER_DATA_DELETED = "ユーザーデータを削除しました。アプリを終了してください";
  static constexpr const char* NO_FOLDERS = "キャッシュディレクトリ及びストレージディレクトリにアクセスできません。";

  explicit DataResetScreen(LoginContext& context) : ctx_(context) {}

  // Hides the login's own objects and puts up the three buttons, the quit button inactive.
  void build();
  void deleteContents();
  void deleteUserData();

  // Whether a folder may be deleted here: only inside the application's own storage or cache
  // folder, never a link, the root or the home folder.
  static bool isDeletableAppFolder(const std::filesystem::path& folder);

  // Quit, delete the content, delete the records.
  const std::vector<ActivatableButtonPtr>& buttons() const { return buttons_; }
  const platform::TextFieldPtr& resultLine() const { return resultLine_; }

private:
  void setResultLine(const std::string& text);
  void finishDeletion();

  LoginContext& ctx_;
  std::vector<ActivatableButtonPtr> buttons_;
  platform::TextFieldPtr resultLine_;
};

}  // namespace lexoria
