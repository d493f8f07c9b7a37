/*
 * Opens a member's notices from the home's notice button and reports them as read. The button
 * handler lays a touch mask over the home, fetches the list and, once modal layers are gone,
 * starts one of two dialogs before lifting the mask. postNoticeReceipt() is the shared way to send
 * a receipt and is also what the single-notice dialog uses. The functions are static and keep no
 * state, so what a callback needs is captured by value.
 */
#include "home/message/CommonAppTop.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/Scene.h"
#include "home/message/NoticeDialog.h"
#include "home/message/NoticeInfoListDialog.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

// Without a view the mask takes the logical size and stays at its default position. With one it is
// moved to the full area's upper-left corner, which need not be the logical origin. The caller has
// to remove the mask.
std::shared_ptr<Quad> CommonAppTop::addTouchMask(Scene& scene) {
  const auto& view = ApplicationView::view();
  const double w = view ? view->fullWidth() : ApplicationView::kLogicalWidth;
  const double h = view ? view->fullHeight() : ApplicationView::kLogicalHeight;
  auto mask = make<Quad>(w, h, 0x000000);
  mask->setAlpha(0);
  if (view) mask->setPosition(view->fullLeft(), view->fullTop());
  scene.addChild(mask);
  return mask;
}

void CommonAppTop::postNoticeReceipt(std::uint32_t noticeId, std::function<void()> beforeError) {
  LoadingIndicator::show(true);
  LXQVServerAPIClient::getInstance().postMessage(
      MESSAGE_TYPE_NOTICE, noticeId, ScenesPreference::getSelectModeId(),
      [beforeError](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                    const LXQVServerAPIClient::Text& errorCode) {
        LoadingIndicator::hide();
        if (ok) return;
        // Tested first because calling an empty std::function throws. It runs before the wait, so
        // a caller can use it to close a dialog that would otherwise hold the error back.
        if (beforeError) beforeError();
        ModalLayer::waitModalLayerDismissed([code, message, errorCode] {
          GlobalErrorHandler::onApiError(static_cast<std::int32_t>(code), message, errorCode);
        });
      });
}

void CommonAppTop::onNnoticeInfoBtnListener(Scene& home, const std::string& homeClass) {
  auto mask = addTouchMask(home);
  LoadingIndicator::show(true);
  // The mask goes with the home if the home goes first.
  std::weak_ptr<Quad> weakMask = mask;
  // Shared by the failure and the success path, since a mask left behind would keep blocking the
  // home. After the home has gone the lock fails and nothing happens.
  auto removeMask = [weakMask] {
    if (auto m = weakMask.lock()) m->removeFromParent(true);
  };
  LXQVServerAPIClient::getInstance().getNoticeInfo(
      ScenesPreference::getSelectModeId(),
      [removeMask, homeClass](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                              const LXQVServerAPIClient::Text& errorCode, std::shared_ptr<std::vector<Notice>> list) {
        LoadingIndicator::hide();
        if (!ok || !list) {
          GlobalErrorHandler::onApiError(static_cast<std::int32_t>(code), message, errorCode, homeClass);
          return removeMask();
        }
        ModalLayer::waitModalLayerDismissed([removeMask, list] {
          // Exactly one notice opens directly. An empty list goes to the list dialog just as two
          // or more notices do.
          if (list->size() == 1) {
            auto dialog = NoticeDialog::create(list->front());
            // Copied out so that the receipt hook does not depend on the list staying alive.
            const std::uint32_t id = list->front().noticeId;
            dialog->setOnReadNotice([id](bool, bool isSent) {
              // A notice already marked as sent is not posted again.
              if (!isSent) postNoticeReceipt(id);
            });
            // The lambda holds the dialog by shared pointer, which keeps it alive until it can
            // start.
            ModalLayer::waitModalLayerDismissed([dialog] { dialog->start(); });
          } else {
            NoticeInfoListDialog::create(*list)->start();
          }
          removeMask();
        });
      });
}

}  // namespace lexoria
