/*
 * Binds the home's message hooks to the dialogs and chains that serve them, and passes push tokens
 * on to the login scene. Installing opens nothing: the lambdas capture nothing and get their
 * scene, data and callbacks when a hook is called.
 */
#include "home/message/HomeMessageScreens.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "home/HomeMessageHooks.h"
#include "home/SceneLoginBase.h"
#include "home/message/CommonAppTop.h"
#include "home/message/ConciergeNoticeEvent.h"
#include "home/message/LearningRecordDialog.h"
#include "home/message/MessageNoticeEvent.h"
#include "home/message/PushNotificationService.h"
#include "home/message/PushNotificationSettingDialog.h"
#include "WyPlatform/scene/Scene.h"

namespace lexoria {

using platform::Value;

void HomeMessageScreens::install() {
  auto& hooks = HomeMessageHooks::installed();
  hooks.openNoticeList = [](Scene& home, const std::string& backScene) {
    CommonAppTop::onNnoticeInfoBtnListener(home, backScene);
  };
  hooks.startNoticeChain = [](Scene& home, const std::vector<Notice>& notices, std::function<void()> onEnd) {
    ConciergeNoticeEvent::create(home, notices)->startNoticeEvent(std::move(onEnd));
  };
  hooks.startPraiseChain = [](Scene& home, const std::string& levelName, const std::vector<Homehage>& messages) {
    // The chain's pointer is dropped after this statement, so the chain lives on through the
    // callbacks that hold it. With no messages it ends here, and its destructor takes the touch
    // mask away.
    MessageNoticeEvent::create(home, levelName, messages)->startHomehageEvent();
  };
  hooks.openLearningRecord = [](Scene&, std::function<void()> onClose) {
    auto dialog = LearningRecordDialog::create();
    // The same handler runs when the record cannot be fetched, so onClose also follows a dialog
    // that never opened.
    dialog->setOnClosePushed([onClose]() -> Value {
      if (onClose) onClose();
      return Value();
    });
  };
  hooks.openPushSetting = [](Scene&, const std::string& uniqueId, HomeMessageHooks::CloseHandler onClose) {
    auto shared = PushNotificationSettingDialog::homeCloseHandler(uniqueId);
    PushNotificationSettingDialog::create(uniqueId, [shared, onClose](std::function<void()> closeDialog) {
      // Closing is passed on as a continuation: the dialog closes first and onClose is told
      // second.
      shared([closeDialog, onClose] {
        if (closeDialog) closeDialog();
        if (onClose) onClose(closeDialog);
      });
    })->start();
  };
  PushNotificationService::instance().setReceiver(
      [](const std::string& token, const std::optional<std::string>& code, const std::optional<std::string>& message) {
        // The scene is looked up when a token arrives, not at install; under any scene but a login
        // scene the token is dropped.
        if (auto login = std::dynamic_pointer_cast<SceneLoginBase>(StoryBoard::getCurrentScene()))
          login->pushNotificeCallback(token, code, message);
      });
}

}  // namespace lexoria
