// The tour's regular-course section: a login of the sample member, the home on each tab, the
// issue and level lists, and the doors with their rows, stamps, stages and arrows.
#include "ScreensTour.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/CommonListModalDialog.h"
#include "dialog/HelpDialog.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "config/LessonResults.h"
#include "home/SceneAppTop.h"
#include "home/SceneDoor.h"
#include "home/SceneLogin.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

// Null whenever the current scene is of another type, so a step tests the result before using it.
// It looks the scene up afresh on each call, which lets a wait poll it across a scene change.
std::shared_ptr<lexoria::SceneAppTop> home() {
  return std::dynamic_pointer_cast<lexoria::SceneAppTop>(lexoria::StoryBoard::getCurrentScene());
}

// Null until a door is the current scene; the wait in doorRow relies on that to tell when the
// change has happened.
std::shared_ptr<lexoria::SceneDoor> door() {
  return std::dynamic_pointer_cast<lexoria::SceneDoor>(lexoria::StoryBoard::getCurrentScene());
}

// True when neither of the StoryBoard's two mutexes is held. The waits pair it with a check of the
// scene itself, so a screen counts as reached only when both hold.
bool idle() {
  return !lexoria::StoryBoard::mutexIn()->isLocked() && !lexoria::StoryBoard::mutexOut()->isLocked();
}

// Does nothing on a scene other than the home or when no list is open, so a step may call it
// without checking first.
void closeList() {
  if (auto h = home(); h && h->courseModal()) h->courseModal()->dismiss();
}

// A door entered through the pass-through scene, as the home and the lessons do. Its first-visit
// help is marked as seen: the help pictures are the dialogs' own rows.
Step doorRow(std::string name, std::string title, Value params, const char* helpType) {
  // The step runs after doorRow has returned, so the lambda holds its own copy of params. helpType
  // is copied as a bare pointer, and its text must outlive the section.
  return {std::move(name), std::move(title), [params, helpType](Tour& t) {
            closeList();
            // Stored under the current member's id, so the login step has to come first, and
            // written before the scene change so that the mark is there when the door opens.
            lexoria::LessonResults::saveHelpDialogShowed(lexoria::LXQVServerAPIClient::getInstance().unique_id(),
                                                         helpType);
            // Two levels of params: the outer one belongs to the pass-through scene and names the
            // next scene, the inner one under "option" carries the door's own lessonKind and
            // selectLevel.
            lexoria::StoryBoard::gotoScene(
                Value(SceneNames::TRANSITION),
                object({{"params", object({{"next", Value(SceneNames::DOOR)},
                                           {"option", object({{"params", params}})}})}}));
            // The null test comes first because rows() is called on the same lookup. A door
            // without rows does not count as reached; after 20 seconds the step reports failure,
            // though it still settles.
            bool ok = t.waitUntil([] { return door() && idle() && !door()->rows().empty(); }, 20);
            t.settle(2.5);
            return ok;
          }};
}

// The steps build on each other in list order, not by the numbers in their names: 20_08 stands
// before 20_06. The first signs in and leaves the home open, the next three work on that home, and
// the doors follow.
const Section kHome(20, "home", [] {
  return std::vector<Step>{
      {"20_01_home", "ホーム: 4技能タブ",
       [](Tour& t) {
         lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
         lexoria::SceneAppTop::registerClass();
         lexoria::SceneDoor::registerClass();
         auto login = std::dynamic_pointer_cast<lexoria::SceneLogin>(lexoria::StoryBoard::getCurrentScene());
         if (!login) return false;
         // An error dialog left open on the login scene would lie over the form, so it goes first
         // and gets a second to close.
         if (login->errorDialog()) login->errorDialog()->dismiss();
         t.settle(1);
         // The login scene may be showing its saved accounts instead, so the form with the two
         // input fields is brought up before they are filled.
         login->viewLogin();
         login->inputId()->setText("sakura01");
         login->inputPass()->setText("sample-pass");
         login->login();
         bool ok = t.waitUntil([] { return home() && home()->started() && idle(); }, 30);
         t.settle(3);
         // The notice and praise chains are their own screens.
         return ok;
       }},
      {"20_02_home_vocabulary", "ホーム: 語彙・文法タブ",
       [](Tour& t) {
         auto h = home();
         if (!h || !h->tabBar()) return false;
         h->tabBar()->setSelectedIndex(1);
         t.settle(1);
         // A parent means the tab's content has been put into the display tree, not merely
         // created.
         return h->vocabularyGrammarTopScene()->parent() != nullptr;
       }},
      {"20_03_level_list", "ホーム: 語彙レベルの一覧",
       [](Tour& t) {
         auto h = home();
         if (!h) return false;
         // 10 is the same value that the vocabulary door below passes as its lessonKind.
         h->openChangeLevelDialog(10);
         t.settle(1.5);
         return h->courseModal() != nullptr;
       }},
      {"20_04_issue_list", "ホーム: 号の一覧",
       [](Tour& t) {
         // The level list of the step before is still open here.
         closeList();
         t.settle(1);
         auto h = home();
         if (!h) return false;
         // Back to the first tab, since the vocabulary step left index 1 selected.
         h->tabBar()->setSelectedIndex(0);
         h->openChangeIssueDialog();
         t.settle(1.5);
         return h->courseModal() != nullptr;
       }},
      doorRow("20_05_door_listening", "トビラ: リスニング", object({{"lessonKind", Value(6)}}), lexoria::HelpDialog::TYPE_N180),
      doorRow("20_08_door_speaking", "トビラ: スピーキング(ロールプレイ)", object({{"lessonKind", Value(1)}}), lexoria::HelpDialog::TYPE_N190),
      doorRow("20_09_door_reading", "トビラ: リーディング", object({{"lessonKind", Value(8)}}), lexoria::HelpDialog::TYPE_N130),
      doorRow("20_10_door_vocabulary", "トビラ: 語彙(ステージ1)",
              object({{"lessonKind", Value(10)}, {"selectLevel", Value(1)}}), lexoria::HelpDialog::TYPE_N171),
      doorRow("20_06_door_writing", "トビラ: ライティング(順に解放)", object({{"lessonKind", Value(9)}}), lexoria::HelpDialog::TYPE_N141_A),
      doorRow("20_07_door_grammar", "トビラ: 文法(ステージと矢印)",
              object({{"lessonKind", Value(11)}, {"selectLevel", Value(1)}}), lexoria::HelpDialog::TYPE_N172),
  };
});

}  // namespace

}  // namespace screenstour
