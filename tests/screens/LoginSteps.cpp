// The tour's first section: start-up, the login scene, the shell's own screens and dialogs.
#include "ScreensTour.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "dialog/ModalDialog.h"
#include "home/SceneLogin.h"
#include "memberapi/stub/StubMember.h"
#include "platform/storage/ValueFile.h"
#include "config/LessonResults.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/LexoriaQV.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

// A member's stored record cut short after a second save, read back: its earlier generation is
// restored and the learner is told through the application's own notice.
void readCutStoredRecord() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lexoria-screens-record-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / lexoria::StubMember::STATE_FILE;
  const Value record = object({{"members", object({{"U1", object({{"nickname", Value("やまだ はな")}})}})}});
  platform::writeValueFile(file, record);
  platform::writeValueFile(file, record);
  fs::resize_file(file, fs::file_size(file) / 2);
  platform::readValueFile(file);
  fs::remove_all(dir);
}

// Taps the first button of the dialog on top, as the learner closes it.
void closeTopDialog(Tour& t) {
  auto popup = lexoria::StoryBoard::getPopupLayer();
  if (!popup || popup->numChildren() == 0) return;
  std::function<std::shared_ptr<lexoria::ActivatableButton>(const platform::DisplayObjectPtr&)> find =
      [&](const platform::DisplayObjectPtr& o) -> std::shared_ptr<lexoria::ActivatableButton> {
    if (auto b = std::dynamic_pointer_cast<lexoria::ActivatableButton>(o)) return b;
    if (auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(o))
      for (int i = 0; i < c->numChildren(); ++i)
        if (auto b = find(c->getChildAt(i))) return b;
    return nullptr;
  };
  if (auto b = find(popup->getChildAt(popup->numChildren() - 1))) tapCentre(t, *b);
}

const Section kLogin(10, "login", [] {
  return std::vector<Step>{
      {"01_loading", "起動: 共通素材の読み込み",
       [](Tour& t) {
         if (!phaseReached(t, {"loadingCommon", "network", "window", "firstScene"}, 20)) return false;
         // The busy indicator's dots light up one beat apart: in the start-up's 2-second window
         // a second of it shows them all.
         if (phaseReached(t, {"window", "firstScene"}, 20) && t.app().phase() == "window") t.settle(1.2);
         return true;
       }},
      {"02_login", "ログイン",
       [](Tour& t) {
         bool ok = phaseReached(t, {"firstScene"}, 30);
         t.settle(4);  // the logo fades in over 2 s, the form follows
         return ok;
       }},
      scene("03_maintenance", "メンテナンス中", SceneNames::MAINTENANCE,
            // The server's own notice, under the scene's fixed heading.
            object({{"error", Value("4月1日(金) 2:00〜6:00 はシステムメンテナンスのため、ご利用いただけません。\n"
                                    "ご迷惑をおかけしますが、ご了承ください。")}})),
      scene("04_force_update", "アップデートのお願い", SceneNames::FORCE_UPDATE,
            object({{"url", Value("https://www.example.com/lexoria/app")}})),
      // As a logout or an error's way back enters it: no opening, straight to the form.
      scene("05_login_again", "ログイン(もう一度)", SceneNames::LOGIN, object({{"cut", Value(true)}})),
      {"06_error_dialog", "通信エラーのダイアログ",
       [](Tour& t) {
         lexoria::GlobalErrorHandler::retryErrorDialog(
             "通信中にエラーが発生しました。\n時間をおいてもう一度お試しください。", "[AE02-LexoriaPackage.SceneLogin-500]",
             nullptr);
         t.settle(1);
         return true;
       }},
      {"07_stored_data_notice", "読み込めなかった記録のお知らせ",
       [](Tour& t) {
         if (auto d = lexoria::GlobalErrorHandler::lastDialog()) d->dismiss();
         if (!t.waitUntil([] { return lexoria::ModalDialog::openDialogCount() == 0; }, 3)) return false;
         readCutStoredRecord();
         bool ok = t.waitUntil([] { return lexoria::ModalDialog::openDialogCount() == 1; }, 3);
         t.settle(1);
         return ok;
       }},
      {"08_login_accounts", "ログイン: 保存したアカウント",
       [](Tour& t) {
         closeTopDialog(t);
         if (!t.waitUntil([] { return lexoria::ModalDialog::openDialogCount() == 0; }, 3)) return false;
         lexoria::LessonResults(lexoria::LessonResults::ACCOUNTS)
             .save(object({{"U1", object({{"uniq_id", Value("U1")}, {"nickname", Value("やまだ はな")}})},
                           {"U2", object({{"uniq_id", Value("U2")}, {"nickname", Value("Taro Suzuki")}})}}));
         Value options = Value::object();
         options.set("params", object({{"next", Value(SceneNames::LOGIN)},
                                       {"option", object({{"params", object({{"cut", Value(true)}})}})}}));
         lexoria::StoryBoard::gotoScene(Value(SceneNames::TRANSITION), options);
         bool ok = t.waitUntil([] {
           auto s = std::dynamic_pointer_cast<lexoria::SceneLogin>(lexoria::StoryBoard::getCurrentScene());
           return s && s->layout() == "accountLogin";
         }, 10);
         t.settle(1);
         return ok;
       }},
      {"09_login_logout", "ログイン: ログアウトするアカウント",
       [](Tour& t) {
         auto s = std::dynamic_pointer_cast<lexoria::SceneLogin>(lexoria::StoryBoard::getCurrentScene());
         if (!s) return false;
         s->viewLogout();
         t.settle(0.5);
         return true;
       }},
      {"10_login_error", "ログイン: エラーのダイアログ",
       [](Tour& t) {
         auto s = std::dynamic_pointer_cast<lexoria::SceneLogin>(lexoria::StoryBoard::getCurrentScene());
         if (!s) return false;
         s->viewAccountLogin();
         s->displayError(504, std::nullopt);
         t.settle(1.5);
         return s->errorDialog() != nullptr;
       }},
  };
});

}  // namespace

}  // namespace screenstour
