/*
 * Shows praise messages one at a time, each step started by a scene event. A step loads the
 * message's picture group, opens the dialog, waits for it to close, posts the receipt and
 * dispatches the next step. A refused name, a failed load or a failed receipt ends the whole
 * chain, and removeEvent() is the single way out. Pending callbacks hold the chain, so it needs no
 * other owner while a step is under way.
 */
#include "home/message/MessageNoticeEvent.h"

#include <algorithm>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/Scene.h"
#include "home/message/CommonAppTop.h"
#include "home/message/HomeMessageErrors.h"
#include "home/message/NoticeContent.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<MessageNoticeEvent> MessageNoticeEvent::create(Scene& scene, std::string levelName,
                                                               std::vector<Homehage> messages) {
  auto chain = std::make_shared<MessageNoticeEvent>(scene, std::move(levelName), std::move(messages));
  chain->registerHomeHageEvent();
  return chain;
}

MessageNoticeEvent::MessageNoticeEvent(Scene& scene, std::string levelName, std::vector<Homehage> messages)
    : steps_(scene, EVENT_ID_HOMEHAGE, "homehageId"),
      homeClass_(scene.className()),
      levelName_(std::move(levelName)),
      homehages_(std::move(messages)) {}

MessageNoticeEvent::~MessageNoticeEvent() {
  // Covers a chain that is dropped before its end, such as one with no messages, whose mask would
  // otherwise stay over the home.
  if (!stopped_) removeEvent();
}

void MessageNoticeEvent::registerHomeHageEvent() {
  // lay() sorts `homehages_` itself, so index i means the same message in the events and in the
  // list from here on.
  steps_.lay(
      homehages_, [](const Homehage& h) { return h.homehageId; },
      [this](std::size_t i) { return guard([this, i](Event&) { downloadResource(i); }); });
}

void MessageNoticeEvent::startHomehageEvent() {
  if (homehages_.empty()) return;
  if (!stopped_) steps_.dispatch(0);
}

void MessageNoticeEvent::downloadResource(std::size_t index) {
  if (stopped_ || index >= homehages_.size()) return;
  LoadingIndicator::show(true);
  const std::string id = homehages_[index].imageId;
  // A name that could reach outside the picture folder is never requested.
  if (!NoticeContent::isPictureId(id)) {
    trace("[MessageNoticeEvent] the praise picture name is refused");
    return pictureFailed();
  }
  // Noted before the load starts, so that removeEvent() also unloads the group when the load
  // fails.
  loadedGroup_ = id;
  auto self = shared_from_this();
  SpriteManager::loadAsset(id,
                           Value::array({Value(NoticeContent::praisePicturePath(id, ".atf")),
                                         Value(NoticeContent::praisePicturePath(id, ".xml"))}),
                           1, Value(), [self, index, id] {
                             // The chain may have ended during the load; the indicator shown above
                             // must still be hidden.
                             if (self->stopped_) return LoadingIndicator::hide();
                             bool found = false;
                             try {
                               found = SpriteManager::getTexture(PICTURE_IMAGE, "", id) != nullptr;
                             } catch (const std::exception&) {
                             }
                             // A load that ends without the expected texture, by exception or
                             // null, stops the chain, and later messages are not shown.
                             if (!found) return self->pictureFailed();
                             self->startHomehageDialog(index);
                           });
}

void MessageNoticeEvent::pictureFailed() {
  LoadingIndicator::hide();
  removeEvent();
  GlobalErrorHandler::commonErrorDialog(ERROR_CODE_FAILED_RESOURCE_DOWNLOAD);
}

void MessageNoticeEvent::startHomehageDialog(std::size_t index) {
  auto self = shared_from_this();
  auto dialog = HomehageDialog::create(PICTURE_IMAGE, levelName_, homehages_[index].imageId);
  dialog->setOnClosePushed([self, index] {
    // The receipt follows once the picture has faded out.
    ModalLayer::waitModalLayerDismissed([self, index] { self->postReceipt(index); });
  });
  // Kept weakly: the dialog's close hook holds the chain, so a strong pointer back would make a
  // cycle.
  dialog_ = dialog;
  // This callback owns the dialog until it starts; after that the dialog keeps itself.
  ModalLayer::waitModalLayerDismissed([dialog, self] {
    if (!self->stopped_) dialog->start();
  });
  LoadingIndicator::hide();
}

void MessageNoticeEvent::postReceipt(std::size_t index) {
  if (stopped_) return;
  auto self = shared_from_this();
  LoadingIndicator::show(true);
  LXQVServerAPIClient::getInstance().postMessage(
      CommonAppTop::MESSAGE_TYPE_PRAISE, homehages_[index].homehageId, ScenesPreference::getSelectModeId(),
      [self, index](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                    const LXQVServerAPIClient::Text& errorCode) {
        LoadingIndicator::hide();
        if (!ok) {
          // The chain is ended before the error is routed, so the mask is already gone when the
          // error is handled.
          self->removeEvent();
          HomeMessageErrors::route(self->homeClass_, code, message.value_or(HomeMessageErrors::messageFor(code)),
                                   errorCode);
          return;
        }
        // With three messages, index 2 gives 3 >= 3 and ends the chain; removeEvent() then unloads
        // the last picture.
        if (index + 1 >= self->homehages_.size()) return self->removeEvent();
        SpriteManager::unloadAsset(self->homehages_[index].imageId);
        // Cleared so that the group just unloaded is not unloaded again if the chain ends before
        // the next load.
        self->loadedGroup_.clear();
        if (!self->stopped_) self->steps_.dispatch(index + 1);
      });
}

void MessageNoticeEvent::removeEvent() {
  if (stopped_) return;
  // Set first, which makes a second call do nothing and turns callbacks still pending into no-ops.
  stopped_ = true;
  steps_.remove();
  // The last picture goes with the chain: nothing shows it any more.
  if (!loadedGroup_.empty()) SpriteManager::unloadAsset(loadedGroup_);
  loadedGroup_.clear();
}

}  // namespace lexoria
