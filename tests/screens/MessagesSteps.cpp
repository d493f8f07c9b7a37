// The tour's home-message section: the Stub member's notice and praise chains on entering the
// home, the notice list with a text notice, the learning record and the push setting.
#include "ScreensTour.h"

#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "home/SceneAppTop.h"
#include "home/message/CommonAppTop.h"
#include "home/message/HomeMessageScreens.h"
#include "home/message/HomehageDialog.h"
#include "home/message/LearningRecordDialog.h"
#include "home/message/NoticeDialog.h"
#include "home/message/NoticeInfoListDialog.h"
#include "home/message/PushNotificationSettingDialog.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;

// Null while another scene is current, so each use stands behind a null check.
std::shared_ptr<lexoria::SceneAppTop> home() {
  return std::dynamic_pointer_cast<lexoria::SceneAppTop>(lexoria::StoryBoard::getCurrentScene());
}

// Neither of the StoryBoard's mutexes is held, which the first step requires along with a started
// home.
bool idle() {
  return !lexoria::StoryBoard::mutexIn()->isLocked() && !lexoria::StoryBoard::mutexOut()->isLocked();
}

// Open, faded in, and no busy indicator over it.
template <class T> bool shows(const std::shared_ptr<T>& d) {
  // A null dialog counts as not shown, so lastMade() can be passed in before one of that type
  // exists.
  return d && d->isStarted() && !d->isDismissing() && !d->isDismissed() && !lexoria::LoadingIndicator::isShowing();
}

// Waits for a dialog of type T other than before, then looks again after settling: one that closed
// meanwhile, or got a busy indicator over it, gives null. The wait's own result can be dropped
// because a time-out fails that second look too. Pass nullptr when no earlier dialog of the type
// has to be told apart.
template <class T> std::shared_ptr<T> waitFor(Tour& t, const std::shared_ptr<T>& before, double seconds = 20) {
  t.waitUntil([&] { return T::lastMade() != before && shows(T::lastMade()); }, seconds);
  t.settle(1.5);
  auto d = T::lastMade();
  return d != before && shows(d) ? d : nullptr;
}

// Everything closed and no layer left.
bool quiet(Tour& t) {
  // Modal layers and the busy indicator are checked separately, and both must be gone in the same
  // poll.
  bool ok = t.waitUntil([] { return lexoria::ModalLayer::modalCount() == 0 && !lexoria::LoadingIndicator::isShowing(); },
                        20);
  t.settle(0.5);
  // Reports the wait alone; nothing is checked again after the half second.
  return ok;
}

// Sends the button's own event instead of dismissing the dialog, so whatever listens to the button
// runs as it would after a tap. A null dialog or a missing button is passed over, and the caller's
// next wait decides the outcome.
void pushClose(const std::shared_ptr<lexoria::ModalDialog>& d) {
  if (d && d->closeButton()) d->closeButton()->dispatchEventWith("triggered", true);
}

// Each step leaves its dialog open for the shot, and the following step begins by closing it. The
// steps therefore work only in this order, and the last one opens nothing.
const Section kMessages(22, "messages", [] {
  return std::vector<Step>{
      {"22_01_notice_picture", "ホーム: お知らせ（画像）",
       [](Tour& t) {
         // Comes before the scene change because the first notice is expected on entering the
         // home, without any tap.
         lexoria::HomeMessageScreens::install();
         lexoria::StoryBoard::gotoScene(
             Value(SceneNames::TRANSITION),
             object({{"params", object({{"next", Value(SceneNames::APP_TOP)},
                                        {"option", object({{"params", Value::object()}})}})}}));
         if (!t.waitUntil([] { return home() && home()->started() && idle(); }, 30)) return false;
         return waitFor<lexoria::NoticeDialog>(t, nullptr) != nullptr;
       }},
      {"22_02_praise", "ホーム: ほめほめメッセージ",
       [](Tour& t) {
         // Closing the notice is all this step does to bring up the praise; it then only waits for
         // it.
         pushClose(lexoria::NoticeDialog::lastMade());
         auto praise = waitFor<lexoria::HomehageDialog>(t, nullptr);
         t.settle(1);
         return praise != nullptr;
       }},
      {"22_03_notice_list", "ホーム: お知らせ一覧",
       [](Tour& t) {
         if (auto praise = lexoria::HomehageDialog::lastMade(); praise && praise->closeButton())
           praise->closeButton()->dispatchEventWith("triggered", true);
         // The list is opened only after the chain has run out, so no remaining dialog can lie
         // over it.
         if (!quiet(t) || !home()) return false;
         // Calls the listener directly, with the home and its scene name, in place of a tap on the
         // button.
         lexoria::CommonAppTop::onNnoticeInfoBtnListener(*home(), SceneNames::APP_TOP);
         auto list = waitFor<lexoria::NoticeInfoListDialog>(t, nullptr);
         // Two entries are needed because the next step opens the one at index 1.
         return list && list->noticeBtnList().size() >= 2;
       }},
      {"22_04_notice_text", "ホーム: お知らせ（本文とリンク）",
       [](Tour& t) {
         auto list = lexoria::NoticeInfoListDialog::lastMade();
         if (!list || list->noticeBtnList().size() < 2) return false;
         // Taken before the tap: the picture notice from the first step is of the same type, and
         // waitFor must not accept it as the new one.
         auto before = lexoria::NoticeDialog::lastMade();
         list->noticeBtnList()[1]->dispatchEventWith("triggered", true);
         auto notice = waitFor<lexoria::NoticeDialog>(t, before);
         // Tells the text form from the picture form, and requires its link as well.
         return notice && !notice->isPictureForm() && notice->linkButton();
       }},
      {"22_05_learning_record", "ホーム: 学習記録",
       [](Tour& t) {
         // Two dialogs are open here, the notice above the list that opened it. The notice is
         // closed first and gets a second to go before the list's own close button is used.
         pushClose(lexoria::NoticeDialog::lastMade());
         t.settle(1);
         if (auto list = lexoria::NoticeInfoListDialog::lastMade()) list->noticeInfoCloseBtn()->dispatchEventWith("triggered", true);
         if (!quiet(t) || !home()) return false;
         // Looked up by id in the home's layout; if there is no such button the step fails instead
         // of waiting for a dialog.
         auto record = home()->byId("record_btn");
         if (!record) return false;
         record->dispatchEventWith("triggered", true);
         auto d = waitFor<lexoria::LearningRecordDialog>(t, nullptr);
         return d && d->yearSelectPulldown();
       }},
      {"22_06_push_setting", "ホーム: プッシュ通知の設定",
       [](Tour& t) {
         pushClose(lexoria::LearningRecordDialog::lastMade());
         if (!quiet(t) || !home()) return false;
         home()->openPushNotificationSettingDialog();
         return waitFor<lexoria::PushNotificationSettingDialog>(t, nullptr) != nullptr;
       }},
      {"22_07_home_after", "ホーム: お知らせを閉じたあと",
       [](Tour& t) {
         pushClose(lexoria::PushNotificationSettingDialog::lastMade());
         // Passes only if the home is still the current scene once every layer has gone.
         return quiet(t) && home() != nullptr;
       }},
  };
});

}  // namespace

}  // namespace screenstour
