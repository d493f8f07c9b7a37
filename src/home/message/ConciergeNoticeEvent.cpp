/*
 * Walks through a home's notices as a chain of step events, one per notice. startNoticeEvent()
 * dispatches step 0, the step opens its dialog, and the dialog's read hook sends the receipt and
 * then moves on to the next index or to the end. stopped_ is the shared off switch: removeEvent()
 * sets it once, and the later stages test it because callbacks can still arrive after the chain
 * has ended. Server failures, dialog errors and destruction stop the chain without running the end
 * callback.
 */
#include "home/message/ConciergeNoticeEvent.h"

#include <algorithm>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/Scene.h"
#include "home/message/CommonAppTop.h"
#include "home/message/HomeMessageErrors.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

// startNoticeDialog() and onReadNotice() call shared_from_this(), so a chain must be owned by a
// shared_ptr, as it is here.
std::shared_ptr<ConciergeNoticeEvent> ConciergeNoticeEvent::create(Scene& scene, std::vector<Notice> notices) {
  auto chain = std::make_shared<ConciergeNoticeEvent>(scene, std::move(notices));
  chain->registerNoticeEvent();
  return chain;
}

ConciergeNoticeEvent::ConciergeNoticeEvent(Scene& scene, std::vector<Notice> notices)
    : steps_(scene, EVENT_ID_NOTICE, "noticeId"), homeClass_(scene.className()), notices_(std::move(notices)) {}

ConciergeNoticeEvent::~ConciergeNoticeEvent() {
  // A chain that nothing drives any more leaves the home usable.
  if (!stopped_) removeEvent(true);
}

void ConciergeNoticeEvent::registerNoticeEvent() {
  steps_.lay(
      notices_, [](const Notice& n) { return n.noticeId; },
      [this](std::size_t i) { return guard([this, i](Event&) { startNoticeDialog(i); }); });
}

void ConciergeNoticeEvent::startNoticeEvent(std::function<void()> endCallback) {
  noticeEndCallback_ = std::move(endCallback);
  // With no notices there is no step to dispatch, and the end callback is stored but not run.
  if (notices_.empty()) return;
  if (!stopped_) steps_.dispatch(0);
}

void ConciergeNoticeEvent::startNoticeDialog(std::size_t index) {
  if (stopped_ || index >= notices_.size()) return;
  auto self = shared_from_this();
  auto dialog = NoticeDialog::create(notices_[index]);
  // The dialog's hooks keep the chain while it is open; the chain only looks at the dialog.
  dialog->setOnReadNotice([self, index](bool closeFlg, bool isSent) { self->onReadNotice(index, closeFlg, isSent); });
  dialog->setOnError([self] { self->removeEvent(true); });
  dialog_ = dialog;
  ModalLayer::waitModalLayerDismissed([dialog, self] {
    // Tested again because the chain may have stopped while another modal layer was still open.
    if (!self->stopped_) dialog->start();
  });
  LoadingIndicator::hide();
}

void ConciergeNoticeEvent::onReadNotice(std::size_t index, bool closeFlg, bool isSent) {
  if (stopped_) return;
  if (isSent) {
    // An already sent notice needs no request, so closing it advances at once. Without closeFlg
    // the dialog stays and the chain waits.
    if (closeFlg) onClosePush(index);
    return;
  }
  auto self = shared_from_this();
  LoadingIndicator::show(true);
  LXQVServerAPIClient::getInstance().postMessage(
      CommonAppTop::MESSAGE_TYPE_NOTICE, notices_[index].noticeId, ScenesPreference::getSelectModeId(),
      [self, index, closeFlg](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                              const LXQVServerAPIClient::Text& errorCode) {
        LoadingIndicator::hide();
        if (!ok) {
          // Stops the chain before the dialog is dismissed, so a read hook fired by the dismissal
          // returns early and cannot open the next notice.
          self->removeEvent(true);
          if (auto d = self->dialog_.lock()) d->dismiss();
          HomeMessageErrors::route(self->homeClass_, code, message.value_or(HomeMessageErrors::messageFor(code)),
                                   errorCode);
          return;
        }
        // The next notice waits for the server to accept this receipt.
        if (closeFlg) self->onClosePush(index);
      });
}

void ConciergeNoticeEvent::onClosePush(std::size_t index) {
  if (stopped_) return;
  // With three notices, closing index 1 dispatches step 2, and closing index 2 finds 3 < 3 false
  // and ends the chain normally.
  if (index + 1 < notices_.size()) return steps_.dispatch(index + 1);
  removeEvent(false);
}

void ConciergeNoticeEvent::removeEvent(bool errorFlg) {
  if (stopped_) return;
  stopped_ = true;
  steps_.remove();
  // Taken out of the member before the call, so the chain no longer holds the callback while it
  // runs. The explicit nullptr is needed because a moved-from std::function has an unspecified
  // state.
  auto end = std::move(noticeEndCallback_);
  noticeEndCallback_ = nullptr;
  if (!errorFlg && end) end();
}

}  // namespace lexoria
