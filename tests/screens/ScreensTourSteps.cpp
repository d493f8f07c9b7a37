// The rows of the screens tour, in the order they are walked. Each row reaches its screen from
// the one before; a screen that is built later adds its row here.
#include "ScreensTour.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "dialog/ModalDialog.h"
#include "home/SceneLogin.h"
#include "shell/LessonResults.h"
#include "platform/core/Value.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/LexoriaQV.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

// Checks the phase between engine steps, so a phase that comes and goes is caught only if a check
// falls on it. An empty list never matches and runs the full maxSeconds.
bool phaseReached(Tour& t, std::initializer_list<const char*> phases, double maxSeconds) {
  return t.waitUntil(
      [&] {
        for (const char* p : phases)
          if (t.app().phase() == p) return true;
        return false;
      },
      maxSeconds);
}

// Enters a scene by its qualified name with the default fade and waits until it is current.
Step scene(std::string name, std::string title, const char* sceneName, Value params = Value::object(),
           double settleSeconds = 2.5) {
  // The step keeps copies of params and settleSeconds but only the pointer sceneName, so pass a
  // string that outlives the table, such as a SceneNames constant.
  return {std::move(name), std::move(title), [sceneName, params, settleSeconds](Tour& t) {
            Value options = Value::object();
            options.set("params", params);
            lexoria::StoryBoard::gotoScene(Value(sceneName), options);
            // The result is held until after the settle, so a scene that fails to come up within
            // 10 s still gets its settling time before the row reports false.
            bool entered =
                t.waitUntil([&] { return lexoria::StoryBoard::getCurrentSceneName() == sceneName; }, 10);
            t.settle(settleSeconds);
            return entered;
          }};
}

// Calls nest: in row 07 each account is an object inside the object keyed by its id.
Value object(std::initializer_list<std::pair<const char*, Value>> entries) {
  Value v = Value::object();
  for (const auto& [k, x] : entries) v.set(k, x);
  return v;
}

}  // namespace

// Built on the first call and kept for the whole run. The order matters: 07 closes the dialog that
// 06 opened, and 08 and 09 work on the login scene that 07 leaves current.
const std::vector<Step>& steps() {
  static const std::vector<Step> rows = {
      {"01_loading", "起動: 共通素材の読み込み",
       [](Tour& t) { return phaseReached(t, {"loadingCommon", "network", "window", "firstScene"}, 20); }},
      {"02_login", "ログイン",
       [](Tour& t) {
         bool ok = phaseReached(t, {"firstScene"}, 30);
         t.settle(4);  // the logo fades in over 2 s, the form follows
         return ok;
       }},
      scene("03_maintenance", "メンテナンス中", SceneNames::MAINTENANCE,
            object({{"error", Value("ただいまメンテナンス中です。\nしばらくしてからもう一度お試しください。")}})),
      scene("04_force_update", "アップデートのお願い", SceneNames::FORCE_UPDATE,
            object({{"url", Value("https://www.example.com/lexoria/app")}})),
      scene("05_login_again", "ログイン(もう一度)", SceneNames::LOGIN),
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
         // Saved before the login is entered again, because the wait below is for its accountLogin
         // layout. Each account is keyed by its own uniq_id.
         lexoria::LessonResults(lexoria::LessonResults::ACCOUNTS)
             .save(object({{"U1", object({{"uniq_id", Value("U1")}, {"nickname", Value("やまだ はな")}})},
                           {"U2", object({{"uniq_id", Value("U2")}, {"nickname", Value("Taro Suzuki")}})}}));
         Value options = Value::object();
         // Two levels of parameters: the outer ones are for the pass-through scene, and those
         // under option go with the scene named by next.
         options.set("params", object({{"next", Value(SceneNames::LOGIN)},
                                       {"option", object({{"params", object({{"cut", Value(true)}})}})}}));
         lexoria::StoryBoard::gotoScene(Value(SceneNames::TRANSITION), options);
         // Waits for the layout, not the scene name, since the login of row 05 already bears that
         // name and would end the wait at once.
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
         // Row 08 left the logout view up, so the account view is brought back before the error
         // goes over it.
         s->viewAccountLogin();
         s->displayError(504, std::nullopt);
         t.settle(1.5);
         return s->errorDialog() != nullptr;
       }},
  };
  return rows;
}

}  // namespace screenstour
