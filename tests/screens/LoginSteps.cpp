// The tour's first section: start-up, the login scene, the shell's own screens and dialogs.
#include "ScreensTour.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "dialog/ModalDialog.h"
#include "home/SceneLogin.h"
#include "config/LessonResults.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/LexoriaQV.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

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
      {"07_login_accounts", "ログイン: 保存したアカウント",
       [](Tour& t) {
         if (auto d = lexoria::GlobalErrorHandler::lastDialog()) d->dismiss();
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
      {"08_login_logout", "ログイン: ログアウトするアカウント",
       [](Tour& t) {
         auto s = std::dynamic_pointer_cast<lexoria::SceneLogin>(lexoria::StoryBoard::getCurrentScene());
         if (!s) return false;
         s->viewLogout();
         t.settle(0.5);
         return true;
       }},
      {"09_login_error", "ログイン: エラーのダイアログ",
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
