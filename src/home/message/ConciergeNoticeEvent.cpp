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

std::shared_ptr<ConciergeNoticeEvent> ConciergeNoticeEvent::create(Scene& scene, std::vector<Notice> notices) {
  auto chain = std::make_shared<ConciergeNoticeEvent>(scene, std::move(notices));
  chain->registerNoticeEvent();
  return chain;
}

ConciergeNoticeEvent::ConciergeNoticeEvent(Scene& scene, std::vector<Notice> notices)
    : scene_(std::static_pointer_cast<Scene>(scene.shared_from_this())), homeClass_(scene.className()),
      notices_(std::move(notices)) {}

ConciergeNoticeEvent::~ConciergeNoticeEvent() {
  // A chain that nothing drives any more leaves the home usable.
  if (!stopped_) removeEvent(true);
}

std::vector<std::string> ConciergeNoticeEvent::eventTypes() const {
  std::vector<std::string> out;
  for (const auto& e : noticeEventList_) out.push_back(e.type);
  return out;
}

void ConciergeNoticeEvent::registerNoticeEvent() {
  auto scene = scene_.lock();
  if (!scene) return;
  maskLayer_ = CommonAppTop::addTouchMask(*scene);
  std::stable_sort(notices_.begin(), notices_.end(),
                   [](const Notice& a, const Notice& b) { return a.displayOrder < b.displayOrder; });
  for (std::size_t i = 0; i < notices_.size(); ++i) {
    StepEvent step{std::string(EVENT_ID_NOTICE) + std::to_string(notices_[i].noticeId), nullptr};
    step.listener = scene->addEventListener(step.type, guard([this, i](Event&) { startNoticeDialog(i); }));
    noticeEventList_.push_back(std::move(step));
  }
}

void ConciergeNoticeEvent::startNoticeEvent(std::function<void()> endCallback) {
  noticeEndCallback_ = std::move(endCallback);
  if (notices_.empty()) return;
  dispatchStep(0);
}

void ConciergeNoticeEvent::dispatchStep(std::size_t index) {
  auto scene = scene_.lock();
  if (!scene || stopped_ || index >= noticeEventList_.size()) return;
  scene->dispatchEventWith(noticeEventList_[index].type, false,
                           Value::object({{"index", static_cast<double>(index)},
                                          {"noticeId", static_cast<double>(notices_[index].noticeId)}}));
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
    if (!self->stopped_) dialog->start();
  });
  LoadingIndicator::hide();
}

void ConciergeNoticeEvent::onReadNotice(std::size_t index, bool closeFlg, bool isSent) {
  if (stopped_) return;
  if (isSent) {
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
          self->removeEvent(true);
          if (auto d = self->dialog_.lock()) d->dismiss();
          HomeMessageErrors::route(self->homeClass_, code, message.value_or(HomeMessageErrors::messageFor(code)),
                                   errorCode);
          return;
        }
        if (closeFlg) self->onClosePush(index);
      });
}

void ConciergeNoticeEvent::onClosePush(std::size_t index) {
  if (index + 1 < notices_.size()) return dispatchStep(index + 1);
  removeEvent(false);
}

void ConciergeNoticeEvent::removeEvent(bool errorFlg) {
  if (stopped_) return;
  stopped_ = true;
  if (auto scene = scene_.lock())
    for (const auto& e : noticeEventList_) scene->removeEventListener(e.type, e.listener);
  if (maskLayer_) maskLayer_->removeFromParent(true);
  maskLayer_.reset();
  auto end = std::move(noticeEndCallback_);
  noticeEndCallback_ = nullptr;
  if (!errorFlg && end) end();
}

}  // namespace lexoria
