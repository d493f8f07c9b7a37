// The tour's developer section: the developer menu and the end state of each developer scene.
// The tour runs on the shipped deployment, where these scenes do not exist; the section first
// switches the run to a debug deployment, as a developer build would start with, read from a
// deployment file of its own (the package's with `debug` on), and switches back at its end.
#include "ScreensTour.h"

#include <cstdio>

#include "WyPlatform/scene/StoryBoard.h"
#include "benches/DeveloperScenes.h"
#include "benches/SceneTestBGM.h"
#include "benches/SceneTestBackgroundImage.h"
#include "benches/SceneTestContentsFW.h"
#include "benches/SceneTestDragDropClasses.h"
#include "benches/SceneTestFontsAndTypeWriter.h"
#include "benches/SceneTestHeaderBar.h"
#include "benches/SceneTestLoadingIndicator.h"
#include "benches/SceneTestMailbox.h"
#include "benches/SceneTestModalDialogs.h"
#include "benches/SceneTestNativeAnimationPlayer.h"
#include "benches/SceneTestNativeMoviePlayer.h"
#include "benches/SceneTestResultBoard.h"
#include "benches/SceneTestScrollField.h"
#include "benches/SceneTestSpeakingJudgeAgent.h"
#include "benches/SceneTestTextField.h"
#include "benches/SceneTestFirstTimeDownload.h"
#include "benches/SceneTestGlobalErrorHandler.h"
#include "benches/SceneTestHome.h"
#include "benches/SceneTestLXServerAPIClient.h"
#include "benches/SceneTestPreferenceSaved.h"
#include "benches/SceneTestResourceDownloader.h"
#include "dialog/ModalDialog.h"
#include "home/SceneLogin.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/core/Trace.h"
#include "scenes/roleplay/SceneRoleplay.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "shell/GlobalErrorHandler.h"
#include "config/Preference.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using lexoria::StoryBoard;
using platform::Value;

// The running configuration's start-up values with a debug deployment.
class DebugDeployment : public lexoria::PreferenceStaff {
public:
  // Keeps a reference to the running preference, which therefore has to outlive this object.
  DebugDeployment(lexoria::DeploymentSettings d, lexoria::Preference& running)
      : PreferenceStaff(std::move(d)), running_(running) {}

protected:
  // Hands on the pointer of the running preference and builds no values of its own, so only the
  // deployment settings differ between the two.
  std::shared_ptr<lexoria::InitVariables> getDefaultInitVal() const override { return running_.initValPtr(); }

private:
  lexoria::Preference& running_;
};

// Owns the debug preference for the rest of the run. Preference::setCurrent gets a plain pointer,
// so the object has to live as long as it is current, well beyond the call that made it.
std::unique_ptr<DebugDeployment>& debugDeployment() {
  static std::unique_ptr<DebugDeployment> d;
  return d;
}

// Returns false when the package's file cannot be read or parsed, or its copy cannot be written;
// nothing has been switched at that point. Otherwise the new preference is made current before the
// developer scenes are registered, so registration runs under the debug deployment, and the result
// is the debug flag read back from it.
bool useDebugDeployment() {
  const auto file = platform::applicationDirectory() / lexoria::DeploymentSettings::FILE_NAME;
  auto text = platform::readTextFile(file);
  if (!text) return false;
  auto parsed = platform::parseJson(*text);
  if (!parsed) return false;
  Value v = parsed.value;
  // The other settings are carried over. The changed copy goes to the temporary folder, so the
  // package's own file keeps its content.
  v.set("debug", true);
  const auto tourFile = platform::temporaryDirectory() / "tour-debug-deployment.json";
  if (!platform::writeFileAtomically(tourFile, platform::toJson(v))) return false;
  debugDeployment() = std::make_unique<DebugDeployment>(lexoria::DeploymentSettings::load(tourFile),
                                                        lexoria::Preference::getInstance());
  lexoria::Preference::setCurrent(debugDeployment().get());
  lexoria::DeveloperScenes::registerAll();
  return lexoria::Preference::current().debug();
}

// Settles even when the scene has not come up within 10 seconds, and only then returns false.
// Steps that do their own timing pass 0 for settleSeconds.
bool enterBench(Tour& t, const char* name, double settleSeconds = 1.5) {
  StoryBoard::gotoScene(Value(name));
  bool ok = t.waitUntil([&] { return StoryBoard::getCurrentSceneName() == name; }, 10);
  t.settle(settleSeconds);
  return ok;
}

// Null when the current scene is of another class, which is why the steps test the pointer before
// they use it.
template <class T> std::shared_ptr<T> current() { return std::dynamic_pointer_cast<T>(StoryBoard::getCurrentScene()); }

// The content-cache bench asks for missing files on purpose: its own lines stay out of the
// tour's scan for missing assets, and the row waits for its summary instead.
bool runQuietly(Tour& t, const std::function<void()>& start, std::initializer_list<const char*> summaries) {
  bool done = false;
  {
    // The capture starts before start(), so a summary written while the scene is being entered is
    // seen too. It ends with this block, and done is declared outside so that the result outlives
    // it.
    platform::ScopedTraceCapture own;
    auto ended = [&] {
      for (const char* s : summaries)
        if (own.contains(s)) return true;
      return false;
    };
    start();
    done = t.waitUntil(ended, 60);
    // Passes on to stderr the captured lines a reader needs: those that begin with "! NG:", which
    // is what rfind at position 0 tests, and those that hold one of the summaries. The other lines
    // are dropped.
    for (const std::string& line : own.lines()) {
      bool report = line.rfind("! NG:", 0) == 0;
      for (const char* s : summaries) report = report || line.find(s) != std::string::npos;
      if (report) std::fprintf(stderr, "screens: %s\n", line.c_str());
    }
  }
  return done;
}

// The order of the steps matters. The first switches to the debug deployment that the others need,
// the last switches back, and some start from what the step before left on the screen, such as
// 90_14, which uses the dialog bench that 90_13 entered.
const Section kDeveloper(90, "developer", [] {
  return std::vector<Step>{
      {"90_01_test_menu", "開発者メニュー",
       [](Tour& t) {
         // Whatever dialog the section before left open.
         if (auto d = lexoria::GlobalErrorHandler::lastDialog()) d->dismiss();
         if (auto login = current<lexoria::SceneLogin>(); login && login->errorDialog()) login->errorDialog()->dismiss();
         t.settle(0.5);
         if (!useDebugDeployment()) return false;
         return enterBench(t, SceneNames::TEST_HOME);
       }},
      {"90_02_member_server_bench", "開発者: 会員サーバーのテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestLXServerAPIClient::NAME)) return false;
         auto bench = current<lexoria::SceneTestLXServerAPIClient>();
         if (!bench) return false;
         // The bench runs with the id and password its own inputs hold. Any text in the result
         // field ends the wait.
         bench->run(bench->memberIdInput()->text(), bench->passwordInput()->text());
         bool ok = t.waitUntil([&] { return !bench->resultField()->text().empty(); }, 30);
         t.settle(0.5);
         return ok;
       }},
      {"90_03_content_cache_bench", "開発者: コンテンツキャッシュのテスト",
       [](Tour& t) {
         // Its lesson download takes the role-play scene's assets, as the application registers it.
         lexoria::SceneRoleplay::registerClass();
         // No settling is asked for, as runQuietly waits for the bench's own summary. Either of
         // the two ends the wait, so true means that the bench has finished, not that each of its
         // tests passed.
         return runQuietly(t, [&] { enterBench(t, lexoria::SceneTestResourceDownloader::NAME, 0); },
                           {"ResourceDownloader : all", "tests is NG."});
       }},
      {"90_04_first_time_download", "開発者: 一括ダウンロードのテスト",
       [](Tour& t) {
         // The waiting is done inside start, while the capture is on. The trace line written after
         // it is the summary that runQuietly looks for.
         bool ok = runQuietly(t, [&] {
           enterBench(t, lexoria::SceneTestFirstTimeDownload::NAME, 0);
           t.waitUntil([] {
             auto b = current<lexoria::SceneTestFirstTimeDownload>();
             return b && b->finished();
           }, 60);
           platform::trace("first-time download finished");
         }, {"first-time download finished"});
         t.settle(1);
         return ok;
       }},
      {"90_05_saved_settings_bench", "開発者: 保存設定のテスト",
       [](Tour& t) { return enterBench(t, "LexoriaPackage.benches::SceneTestPreferenceSaved"); }},
      {"90_06_device_bench", "開発者: 端末連携のテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestContentsFW::NAME)) return false;
         auto bench = current<lexoria::SceneTestContentsFW>();
         if (!bench) return false;
         bench->sessionKeyPushed();
         return true;
       }},
      {"90_07_error_handler_bench", "開発者: エラーハンドラのテスト",
       [](Tour& t) {
         if (!enterBench(t, "LexoriaPackage.benches::SceneTestGlobalErrorHandler")) return false;
         auto bench = current<lexoria::SceneTestGlobalErrorHandler>();
         if (!bench) return false;
         // The dialog that this tap opens is still up when the step ends; the next step dismisses
         // it before it changes the scene.
         t.headless().tapCentre(*bench->errorButton());
         t.settle(1);
         return lexoria::GlobalErrorHandler::lastDialog() != nullptr;
       }},
      {"90_08_scroll_field_bench", "開発者: スクロールフィールドのテスト",
       [](Tour& t) {
         if (auto d = lexoria::GlobalErrorHandler::lastDialog()) d->dismiss();
         t.settle(0.5);
         if (!enterBench(t, lexoria::SceneTestScrollField::NAME)) return false;
         auto bench = current<lexoria::SceneTestScrollField>();
         if (!bench) return false;
         bench->moveBottom();
         t.settle(1);
         return true;
       }},
      {"90_09_text_field_bench", "開発者: テキストフィールドのテスト",
       [](Tour& t) { return enterBench(t, lexoria::SceneTestTextField::NAME); }},
      {"90_10_loading_indicator_bench", "開発者: 読み込み中表示のテスト",
       [](Tour& t) { return enterBench(t, lexoria::SceneTestLoadingIndicator::NAME); }},
      {"90_11_fonts_bench", "開発者: 文字スタイルのテスト",
       [](Tour& t) { return enterBench(t, lexoria::SceneTestFontsAndTypeWriter::NAME); }},
      {"90_12_header_bar_bench", "開発者: ヘッダーバーのテスト(タイトル表示中)",
       [](Tour& t) {
         // The centred title shows from 3 s to 5 s after entering.
         if (!enterBench(t, lexoria::SceneTestHeaderBar::NAME, 0)) return false;
         // 3.6 falls inside that span. The default settling is turned off because 1.5 + 3.6 = 5.1
         // would be past it.
         t.settle(3.6);
         return true;
       }},
      {"90_13_modal_dialogs_bench", "開発者: ダイアログのテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestModalDialogs::NAME)) return false;
         auto bench = current<lexoria::SceneTestModalDialogs>();
         if (!bench) return false;
         bench->spawnBox();
         t.settle(1);
         return true;
       }},
      {"90_14_modal_dialogs_buttons", "開発者: ダイアログのテスト(ButtonsModalDialog)",
       [](Tour& t) {
         // The scene is not entered again: unless the dialog bench from the step before is still
         // current, this is null and the step fails.
         auto bench = current<lexoria::SceneTestModalDialogs>();
         if (!bench) return false;
         t.settle(2.5);
         bench->startButtonsModalDialog();
         t.settle(1);
         return true;
       }},
      {"90_15_mailbox_bench", "開発者: おしらせ一覧のモック",
       [](Tour& t) {
         // The bench's last layer is dismissed before the scene changes; when another scene is
         // current, this is skipped.
         if (auto bench = current<lexoria::SceneTestModalDialogs>(); bench && bench->lastLayer())
           bench->lastLayer()->dismiss();
         t.settle(0.5);
         return enterBench(t, lexoria::SceneTestMailbox::NAME);
       }},
      {"90_16_background_bench", "開発者: 背景とロックのテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestBackgroundImage::NAME)) return false;
         t.settle(12);
         return true;
       }},
      {"90_17_drag_drop_bench", "開発者: ドラッグ&ドロップのテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestDragDropClasses::NAME)) return false;
         auto bench = current<lexoria::SceneTestDragDropClasses>();
         if (!bench) return false;
         // The first tile is dragged to the position of the first target, so both lists need at
         // least one entry.
         const auto& tile = bench->tiles()[0];
         const auto& target = bench->targets()[0];
         t.headless().drag(tile->x(), tile->y(), target->x(), target->y(), 4);
         t.settle(1);
         return true;
       }},
      {"90_18_animation_bench", "開発者: パッケージアニメーションのテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestNativeAnimationPlayer::NAME)) return false;
         auto bench = current<lexoria::SceneTestNativeAnimationPlayer>();
         if (!bench) return false;
         // The slots are all started before the one settling, so that their animations run
         // together.
         for (std::size_t slot = 0; slot < bench->slotCount(); ++slot) bench->showSlot(slot);
         t.settle(1);
         return true;
       }},
      {"90_19_movie_bench", "開発者: 動画プレイヤーのテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestNativeMoviePlayer::NAME)) return false;
         auto bench = current<lexoria::SceneTestNativeMoviePlayer>();
         if (!bench) return false;
         bench->showSlot(0);
         t.settle(1.5);
         return true;
       }},
      {"90_20_speech_bench", "開発者: 音声判定と音声変換のテスト",
       [](Tour& t) {
         // A quiet microphone, so that the bench finds one.
         platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(std::vector<float>(16000, 0.0f)));
         if (!enterBench(t, lexoria::SceneTestSpeakingJudgeAgent::NAME)) return false;
         auto bench = current<lexoria::SceneTestSpeakingJudgeAgent>();
         // A null bench is tested inside the wait, so a scene of another class runs out the 10
         // seconds and gives false.
         return t.waitUntil([&] { return bench && bench->ready(); }, 10);
       }},
      {"90_21_sound_bench", "開発者: サウンドのテスト",
       [](Tour& t) { return enterBench(t, lexoria::SceneTestBGM::NAME); }},
      {"90_22_result_board_bench", "開発者: 結果ボードのテスト",
       [](Tour& t) {
         if (!enterBench(t, lexoria::SceneTestResultBoard::NAME)) return false;
         auto bench = current<lexoria::SceneTestResultBoard>();
         // The board may not exist yet when the scene comes up, so the bench, the board and its
         // active state are asked in that order on each try.
         bool ok = t.waitUntil([&] { return bench && bench->resultBoard() && bench->resultBoard()->isActive(); }, 20);
         t.settle(1);
         return ok;
       }},
      {"90_99_test_menu_again", "開発者メニュー(もどる)",
       [](Tour& t) {
         // The menu is entered while the debug deployment is still current, since it is a
         // developer scene. The switch back is made whether or not that worked, and the result is
         // returned after it.
         bool ok = enterBench(t, SceneNames::TEST_HOME);
         // Back to the tour's own deployment.
         lexoria::Preference::setCurrent(&lexoria::Preference::getInstance());
         return ok;
       }},
  };
});

}  // namespace

}  // namespace screenstour
