// The tour's listening section: the listening lesson from its key phrases through a question with
// pictures, the answer mark and the reveal to its result board.
#include "ScreensTour.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "dialog/ModalDialog.h"
#include "home/SceneLogin.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "scenes/listening/SceneListening.h"
#include "scenes/listening/SceneListeningTest.h"
#include "shell/SceneNames.h"
#include "support/lessonplay/LessonPlay.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

// Taps the cell, then OK, once the question's countdown runs.
template <class S = lexoria::SceneListening> bool answer(Tour& t, std::size_t cell) {
  auto s = currentScene<S>();
  return s && testsupport::lessonplay::answerListening(t.headless(), *s, cell);
}

const Section kListening(30, "listening", [] {
  return std::vector<Step>{
      {"30_01_listening_rehearsal", "リスニング: キーフレーズ",
       [](Tour& t) {
         lexoria::SceneListening::registerClass();
         // The section before may leave its error dialog open.
         if (auto login = currentScene<lexoria::SceneLogin>())
           if (auto d = login->errorDialog()) d->dismiss();
         t.settle(0.5);
         lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
         const std::string member = signInMember(t);
         lexoria::LessonResults::saveHelpDialogShowed(member, lexoria::LessonID::TYPE_LISTENINGANDREADING);
         lexoria::StoryBoard::gotoScene(
             Value(SceneNames::LISTENING),
             object({{"params", object({{"lessonData", Value("R201604LRLA03")}, {"lessonKind", Value(6)}})}}));
         bool ok = t.waitUntil([] { return currentScene<lexoria::SceneListening>() != nullptr; }, 15);
         t.settle(1.5);
         return ok;
       }},
      {"30_02_listening_question_pictures", "リスニング: 絵をえらぶ問題",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneListening>();
         if (!s) return false;
         s->rehearsalScreen()->pushNextButton();
         bool ok = t.waitUntil([&] { return s->countdown() && s->countdown()->isStarted(); }, 10);
         t.settle(0.3);
         return ok;
       }},
      {"30_03_listening_answer_mark", "リスニング: 正解のマーク",
       [](Tour& t) {
         bool ok = answer(t, 0);
         t.settle(0.6);
         return ok;
       }},
      {"30_04_listening_question_texts", "リスニング: 文をえらぶ問題",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneListening>();
         bool ok = s && t.waitUntil([&] { return s->countdown() && s->countdown()->isStarted(); }, 10);
         t.settle(0.3);
         return ok;
       }},
      // The second question answered wrong ("Every Monday."): its mark over the member's own
      // choice, then the reveal, which clears that choice and selects the correct one.
      {"30_04b_listening_wrong_mark", "リスニング: 不正解のマーク",
       [](Tour& t) {
         bool ok = answer(t, 1);
         t.settle(0.6);
         return ok;
       }},
      {"30_05_listening_reveal", "リスニング: まちがえたあとの正解の表示",
       [](Tour& t) {
         t.settle(2.6 - t.headless().frameTime());  // the shot before took a frame
         return true;
       }},
      {"30_06_listening_result_board", "リスニング: 結果",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneListening>();
         bool ok = s && t.waitUntil([&] { return s->resultBoard()->isActive(); }, 15);
         t.settle(1.6);  // the chart counts up for 0.5 s, waits 0.5 s and docks in 0.3 s
         return ok;
       }},
      {"30_06b_listening_commentary", "リスニング: 解説",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneListening>();
         if (!s || s->resultBoard()->playButtons().size() < 2) return false;
         tapCentre(t, *s->resultBoard()->playButtons()[1]);  // the first row's explanation
         t.settle(0.6);
         return s->resultBoard()->commentaryDialog() != nullptr;
       }},
      {"30_07_listening_test_info", "リスニングテスト: はじめに",
       [](Tour& t) {
         lexoria::SceneListeningTest::registerClass();
         if (auto s = currentScene<lexoria::SceneListening>())
           if (auto d = s->resultBoard()->commentaryDialog()) d->dismiss();
         t.settle(0.5);
         const std::string member = lexoria::LXQVServerAPIClient::getInstance().unique_id();
         lexoria::LessonResults::saveHelpDialogShowed(member, lexoria::LessonID::TYPE_LISTENINGTEST);
         lexoria::StoryBoard::gotoScene(Value(SceneNames::LISTENING_TEST),
                                        object({{"params", object({{"lessonData", Value("R201600AC")}})}}));
         bool ok = t.waitUntil([] { return currentScene<lexoria::SceneListeningTest>() != nullptr; }, 15);
         t.settle(1.5);
         return ok;
       }},
      {"30_08_listening_test_practice", "リスニングテスト: 練習問題",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneListeningTest>();
         if (!s) return false;
         s->rehearsalScreen()->pushNextButton();
         bool ok = t.waitUntil([&] { return s->countdown() && s->countdown()->isStarted(); }, 10);
         t.settle(0.3);
         return ok;
       }},
      {"30_09_listening_test_board", "リスニングテスト: 結果",
       [](Tour& t) {
         auto s = currentScene<lexoria::SceneListeningTest>();
         if (!s) return false;
         // The practice question, then the actual ones: right, wrong, right.
         for (std::size_t cell : {0u, 0u, 1u, 0u}) {
           if (!answer<lexoria::SceneListeningTest>(t, cell)) return false;
           t.settle(0.5);
         }
         bool ok = t.waitUntil([&] { return s->resultBoard()->isActive(); }, 20);
         t.settle(2.3);  // count-up, wait, docking and the status fade
         return ok;
       }},
  };
});

}  // namespace

}  // namespace screenstour
