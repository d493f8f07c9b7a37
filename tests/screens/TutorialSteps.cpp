// The tour's first-run section: the tutorial movie with its start button, then each screen of the
// goal-setting wizard and its two picture dialogs, for the sample member.
#include "ScreensTour.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "home/SceneMovieHowToUse.h"
#include "home/goalSetting/ComparationTableDialog.h"
#include "home/goalSetting/ContentsExplanationDialog.h"
#include "home/goalSetting/SceneFirstGoalSetting.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

// Null while a scene of another class is current. The steps therefore ask again inside each wait
// and do not keep a pointer across a scene change.
std::shared_ptr<lexoria::SceneMovieHowToUse> movie() {
  return std::dynamic_pointer_cast<lexoria::SceneMovieHowToUse>(lexoria::StoryBoard::getCurrentScene());
}

std::shared_ptr<lexoria::SceneFirstGoalSetting> wizard() {
  return std::dynamic_pointer_cast<lexoria::SceneFirstGoalSetting>(lexoria::StoryBoard::getCurrentScene());
}

// Both of the storyboard's mutexes must be free. A wait that looked only at the scene's class
// could end while one of them is still held.
bool idle() {
  return !lexoria::StoryBoard::mutexIn()->isLocked() && !lexoria::StoryBoard::mutexOut()->isLocked();
}

// A null object is skipped without an error, so a missing button shows only in what the calling
// step checks afterwards.
void tap(Tour& t, const platform::DisplayObjectPtr& o, double settle = 1) {
  if (!o) return;
  t.headless().tapCentre(*o);
  t.settle(settle);
}

// The picture dialog on show, closed by the row after its picture.
std::shared_ptr<lexoria::GoalSettingPictureDialog>& openDialog() {
  // Static, because the dialog has to outlive the step that opens it: it stays up for that step's
  // picture and the following step closes it. Callers assign through the returned reference.
  static std::shared_ptr<lexoria::GoalSettingPictureDialog> d;
  return d;
}

void closeDialog(Tour& t) {
  // Without an open dialog nothing happens, not even the settling. The pointer is dropped after
  // dismiss(), so the object is still held during that call.
  if (auto& d = openDialog()) {
    d->dismiss();
    d.reset();
    t.settle(1);
  }
}

// The steps carry on from one another: only the first calls gotoScene, and the rest work on what
// the step before left on the stage. Their order cannot be changed.
const Section kTutorial(25, "tutorial", [] {
  return std::vector<Step>{
      {"25_01_movie", "チュートリアル動画",
       [](Tour& t) {
         // The wizard is registered here too, before any scene change, because the third step
         // reaches it through the movie's own button.
         lexoria::SceneMovieHowToUse::registerClass();
         lexoria::SceneFirstGoalSetting::registerClass();
         lexoria::StoryBoard::gotoScene(Value(SceneNames::MOVIE_HOW_TO_USE));
         // The order of these tests matters: movie() is null until the scene is current and
         // moviePlayers() may still be null after that, so each test guards the one behind it.
         bool ok = t.waitUntil([] { return movie() && idle() && movie()->moviePlayers() &&
                                           movie()->moviePlayers()->isPlaying(); }, 20);
         t.settle(3);
         return ok;
       }},
      {"25_02_movie_start", "チュートリアル動画: 終了後のスタートボタン",
       [](Tour& t) {
         bool ok = t.waitUntil([] { return movie() && movie()->startBtn() && movie()->startBtn()->visible(); }, 20);
         t.settle(0.5);
         return ok;
       }},
      {"25_03_follow", "目標設定: はじめに",
       [](Tour& t) {
         if (!movie()) return false;
         // No settling here, since the wait below already polls for the wizard.
         tap(t, movie()->startBtn(), 0);
         bool ok = t.waitUntil([] { return wizard() && idle(); }, 10);
         t.settle(1.5);
         return ok;
       }},
      {"25_04_level", "目標設定: 目標レベル",
       [](Tour& t) {
         if (!wizard()) return false;
         tap(t, wizard()->followScreen()->nextButton());
         // The screen must have come to rest at x 0 within the second that tap() settles; anywhere
         // else, the step fails.
         return wizard()->levelSetScreen()->x() == 0;
       }},
      {"25_05_level_list", "目標設定: 目標レベルの一覧",
       [](Tour& t) {
         if (!wizard()) return false;
         tap(t, wizard()->levelSetScreen()->levelButton(), 1.5);
         return wizard()->levelSetScreen()->listDialog() != nullptr;
       }},
      {"25_06_level_table", "目標設定: レベルの目安",
       [](Tour& t) {
         auto w = wizard();
         if (!w || w->levelSetScreen()->rows().empty()) return false;
         // back() needs a row to return, hence the test for an empty list above.
         tap(t, w->levelSetScreen()->rows().back(), 1.5);
         // Made directly and not through a button of the wizard, so this code has to hold it until
         // closeDialog() in the next step.
         openDialog() = lexoria::ComparationTableDialog::create();
         openDialog()->start();
         t.settle(1.5);
         return true;
       }},
      {"25_07_mode", "目標設定: 学習のしかた",
       [](Tour& t) {
         // Closed before the wizard is looked up, so the dialog goes away even when this step then
         // fails.
         closeDialog(t);
         auto w = wizard();
         if (!w) return false;
         tap(t, w->levelSetScreen()->okButton());
         tap(t, w->modeSelectScreen()->toggle(1));
         return w->modeSelectScreen()->x() == 0;
       }},
      {"25_08_contents", "目標設定: 学習するコンテンツ",
       [](Tour& t) {
         auto w = wizard();
         if (!w) return false;
         tap(t, w->modeSelectScreen()->okButton(), 1.5);
         return w->contentsSelectScreen()->x() == 0;
       }},
      {"25_09_contents_explanation", "目標設定: コンテンツの説明",
       [](Tour& t) {
         // Opened before the wizard is checked; the next step closes it in either case.
         openDialog() = lexoria::ContentsExplanationDialog::create();
         openDialog()->start();
         t.settle(1.5);
         return wizard() != nullptr;
       }},
      {"25_10_contents_changed", "目標設定: コンテンツを選び直したところ",
       [](Tour& t) {
         closeDialog(t);
         auto w = wizard();
         if (!w) return false;
         auto contents = w->contentsSelectScreen();
         tap(t, contents->box(lexoria::ContentsSelectScreen::CONTENTS_ID_WRITING), 0.5);
         tap(t, contents->box(lexoria::ContentsSelectScreen::CONTENTS_ID_SPEAKING_EIKEN), 0.5);
         return true;
       }},
  };
});

}  // namespace

}  // namespace screenstour
