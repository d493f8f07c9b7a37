/*
 * Lays a phrase's picture, voice button and optional try mark into a modal panel and controls the
 * speech hold around the tip voice. A press on the voice button lifts the hold, and the voice's
 * completion sets it again if the tip is still open. Closing lifts it for good, then tells the
 * owner whether the voice was played.
 */
#include "scenes/speakingPart/readAloud/ReadAloudPronounciationPartsDialog.h"

#include <optional>
#include <utility>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/PronounceSoundManager.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

using platform::Value;
using Dialog = ReadAloudPronounciationPartsDialog;

namespace {
// Offsets from the dialog's centre: the voice button's top-left corner and the try mark's
// bottom-right corner.
constexpr double kVoiceLeft = -600, kVoiceTop = -200;
constexpr double kTryRight = -250, kTryBottom = -250;
}  // namespace

Dialog::ReadAloudPronounciationPartsDialog(const std::string& imagePath, std::string soundPath, bool ng,
                                           CloseCallback closeCallback)
    : ModalDialog(Value::object({{"width", WIDTH}, {"height", HEIGHT}, {"x", 0}, {"y", 0}, {"setCloseButton", true}})),
      soundPath_(std::move(soundPath)),
      onClose_(std::move(closeCallback)) {
  // The two flags are static, so a new dialog clears what an earlier one left.
  isShowed = false;
  samplePlayed = false;
  auto panel = contents();
  // Above the frame, under the close button.
  const int firstAboveFrame = frame() ? panel->getChildIndex(frame().get()) + 1 : 0;
  picture_ = AssetLookup::getImage(SpriteManager::resourceNameFromPath(imagePath));
  picture_->setWidth(WIDTH);
  picture_->setHeight(HEIGHT);
  // The panel's origin is its centre, so the full-size picture starts at (-613, -380).
  picture_->setPosition(-WIDTH / 2, -HEIGHT / 2);
  picture_->setTouchable(false);
  panel->addChildAt(picture_, firstAboveFrame);
  voiceButton_ = UIFactory::newButton(nullptr, "", "btn_sound_play_on_n224", "", [this] { onPushVoice(); });
  voiceButton_->setPosition(kVoiceLeft, kVoiceTop);
  voiceButton_->activate();
  // Picture, voice button and mark take consecutive indexes from firstAboveFrame, so they must be
  // inserted in this order.
  panel->addChildAt(voiceButton_, firstAboveFrame + 1);
  if (ng) {
    tryIcon_ = AssetLookup::getImage("icons_try_n515");
    tryIcon_->setPosition(kTryRight - tryIcon_->width(), kTryBottom - tryIcon_->height());
    tryIcon_->setTouchable(false);
    panel->addChildAt(tryIcon_, firstAboveFrame + 2);
  }
  setOnClosePushed([this]() -> Value {
    onClose();
    return Value();
  });
}

void Dialog::start() {
  open_ = true;
  isShowed = true;
  ModalDialog::start();
}

void Dialog::dismiss() {
  open_ = false;
  isShowed = false;
  ModalDialog::dismiss();
}

void Dialog::onPushVoice() {
  // Without a voice path the press changes nothing, and samplePlayed stays false.
  if (!open_ || soundPath_.empty()) return;
  samplePlayed = true;
  PronounceSoundManager::resetPauseLevel();
  // After two quick presses the first voice's completion carries 1 while the count is 2, so it is
  // ignored.
  const int voice = ++voiceCount_;
  PronounceJudgeCommon::instance()->judgeAgent()->voiceSpeech(soundPath_, guard([this, voice](bool) {
    // Only the latest voice of a tip still open: a voice that the closing or a new press stops
    // must not hold speech again.
    if (open_ && voiceCount_ == voice) PronounceSoundManager::PauseResumeFunction();
  }));
}

void Dialog::onClose() {
  open_ = false;
  // Copied before the static flag is cleared below, because the owner still needs it.
  const bool played = samplePlayed;
  PronounceSoundManager::resetPauseLevel();
  if (played)
    PronouncingJudgeAgent::stopPlayingVoice();
  else
    PronounceSoundManager::resumeSpeech();
  isShowed = false;
  samplePlayed = false;
  // The owner drops its pointer to this dialog inside the callback, so the callback is moved to a
  // local first and no member is touched after the call.
  auto callback = std::move(onClose_);
  onClose_ = {};
  if (callback) callback(played);
}

}  // namespace lexoria
