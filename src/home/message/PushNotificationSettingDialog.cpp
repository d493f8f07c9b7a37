/*
 * Builds a dialog with an explanation and one check, and keeps the check in step with the member's
 * stored push record. create makes the object and then runs init, which reads the stored flag into
 * the check; later changes write the flag straight back. Closing takes two steps: closePushed
 * refuses the base dialog's own close and hands the close handler a function that dismisses the
 * dialog, and the handler from homeCloseHandler deals with the stored setting before it calls that
 * function.
 */
#include "home/message/PushNotificationSettingDialog.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/LessonResults.h"
#include "home/message/HomeMessageErrors.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace {

// Held weakly, so remembering the last dialog does not keep it alive and lastMade gives null once
// it is gone.
std::weak_ptr<PushNotificationSettingDialog>& lastMadeRef() {
  static std::weak_ptr<PushNotificationSettingDialog> last;
  return last;
}

// The explanation's box and the check's centre, from the panel's centre.
constexpr struct {
  Placement text{-600, 100, Anchor::TopLeft, Box{1200, 300}};
  double textSize = 30;
  Placement check{0, -100, Anchor::Centre};
} AT;

// An empty id becomes nullopt, so the record is read and written here without an id rather than
// under an empty one.
std::optional<std::string> member(const std::string& id) {
  return id.empty() ? std::nullopt : std::optional<std::string>(id);
}

std::optional<std::string> storedToken(const Value& info) {
  const Value& t = info["token"];
  return t.isString() ? std::optional<std::string>(t.asString()) : std::nullopt;
}

// A negative number becomes 0 before it can reach the cast to unsigned, and a fraction is cut off:
// -1 gives 0 and 2.7 gives 2.
unsigned storedFlag(const Value& info) {
  const double f = info["sendFlg"].asNumber(1);
  return f > 0 ? static_cast<unsigned>(f) : 0u;
}

// An exception while fetching the picture is traced and a plain grey square of 120 by 120 takes
// its place, so init can still build the check.
TexturePtr textureOrNull(const char* name) {
  try {
    return SpriteManager::getTexture(name);
  } catch (const std::exception& e) {
    trace(std::string("[PushNotificationSettingDialog] ") + e.what());
    return Texture::fromColor(120, 120, 0xFFCCCCCC);
  }
}

}  // namespace

PushNotificationSettingDialog::PushNotificationSettingDialog(std::string uniqueId, CloseHandler onClose)
    : ModalDialog(Value::object({{"x", 0}, {"y", 0}, {"setCloseButton", true}}), Value()),
      uniqueId_(std::move(uniqueId)), onClose_(std::move(onClose)) {}

PushNotificationSettingDialog::~PushNotificationSettingDialog() = default;

std::shared_ptr<PushNotificationSettingDialog> PushNotificationSettingDialog::lastMade() { return lastMadeRef().lock(); }

std::shared_ptr<PushNotificationSettingDialog> PushNotificationSettingDialog::create(const std::string& uniqueId,
                                                                                     CloseHandler onClose) {
  auto d = make<PushNotificationSettingDialog>(uniqueId, std::move(onClose));
  d->init();
  lastMadeRef() = d;
  return d;
}

void PushNotificationSettingDialog::init() {
  text_ = UIFactory::label(TEXT, {.size = AT.textSize, .color = 0x000000, .hAlign = "left", .vAlign = "top"},
                           *AT.text.box, Fit::Clip);
  place(*text_, AT.text);
  contents()->addChild(text_);

  check_ = make<ActivatableToggleButton>(textureOrNull(CHECK_OFF), textureOrNull(CHECK_ON), "",
                                         guard([this](Event&) { onCheckChanged(); }));
  Util::setPivot(*check_, "center", "center");
  check_->setPosition(AT.check.x, AT.check.y);
  contents()->addChild(check_);
  check_->activate();
  // Selecting the check writes the record, so opening the dialog creates it.
  if (storedFlag(LessonResults::getPushNotificationInfo(member(uniqueId_))) == 1) check_->setIsSelected(true);

  ModalDialog::setOnClosePushed(bind(&PushNotificationSettingDialog::closePushed));
}

// The close is the opener's: it is vetoed here and the opener closes the dialog once the
// setting is posted.
Value PushNotificationSettingDialog::closePushed() {
  check_->deactivate();
  // Nothing of the dialog can be tapped while its setting is sent.
  contents()->setVisible(false);
  if (onClose_) onClose_(bind(&PushNotificationSettingDialog::dismiss));
  return Value(false);
}

// The record is read first because saving takes the token and the flag together; the stored token
// is handed back as it was and only the flag changes.
void PushNotificationSettingDialog::onCheckChanged() {
  const Value info = LessonResults::getPushNotificationInfo(member(uniqueId_));
  LessonResults::savePushNotificationInfo(member(uniqueId_), storedToken(info), check_->isSelected() ? 1u : 0u);
}

PushNotificationSettingDialog::CloseHandler PushNotificationSettingDialog::homeCloseHandler(std::string uniqueId) {
  return [uniqueId](std::function<void()> closeDialog) {
    // Shared by the wait without a token and by both callbacks given to sendPushSettings, so each
    // of them hides the indicator before the dialog goes.
    auto close = [closeDialog] {
      LoadingIndicator::hide();
      if (closeDialog) closeDialog();
    };
    LoadingIndicator::show(false);
    const Value info = LessonResults::getPushNotificationInfo(member(uniqueId));
    const auto token = storedToken(info);
    if (!token || token->empty()) return callOnGlobalJuggler(NO_TOKEN_CLOSE_SECONDS, close);
    LXQVServerAPIClient::getInstance().sendPushSettings(
        token, storedFlag(info),
        [close](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message) {
          close();
          if (!ok) HomeMessageErrors::simpleDialog(message.value_or(HomeMessageErrors::messageFor(code)));
        },
        close);
  };
}

}  // namespace lexoria
