/*
 * Turns a phrase's judged confidence into a pressable OK or NG picture. A new judgement discards
 * the old button and builds another, so the picture shown and the flag handed on at a press come
 * from the same confidence. The tip paths are read once from the phrase data.
 */
#include "scenes/speakingPart/readAloud/ReadAloudKotuButton.h"

#include <utility>

#include "WyPlatform/stage/UIFactory.h"
#include "speech/PronouncingJudgeUtil.h"

namespace lexoria {

namespace {
// The badge overlaps the phrase's lower margin by this much.
constexpr double kUnderPhrase = 10;

// A missing or non-string entry becomes an empty path, so the badge can still be built and the
// press hands the empty path on.
std::string text(const platform::Value& v) { return v.isString() ? v.asString() : std::string(); }
}  // namespace

ReadAloudKotuButton::ReadAloudKotuButton(platform::TextFieldPtr phraseText, std::string okPicture,
                                         std::string ngPicture, const platform::Value& phrase)
    : phraseText_(std::move(phraseText)),
      okPicture_(std::move(okPicture)),
      ngPicture_(std::move(ngPicture)),
      imageFile_(text(phrase["imageFile"])),
      soundFile_(text(phrase["soundFile"])) {}

ReadAloudKotuButton::~ReadAloudKotuButton() { removeButton(); }

void ReadAloudKotuButton::removeButton() {
  if (!button_) return;
  button_->removeFromParent(true);
  button_.reset();
}

void ReadAloudKotuButton::createKotuButton(double confidence, platform::DisplayObjectContainer* row,
                                           PressCallback onPress) {
  removeButton();
  // 0 still counts as judged; a negative value such as -1 leaves the phrase without a badge and
  // clears the NG flag.
  if (confidence < 0) {
    reTryFlg_ = false;
    return;
  }
  reTryFlg_ = PronouncingJudgeUtil::getAPIConfedenceGrade(confidence) <= 2;
  // The press reaches the badge only while the button it made lives.
  button_ = UIFactory::newButton(nullptr, "", reTryFlg_ ? ngPicture_ : okPicture_, "",
                                 UIFactory::tapped([this, onPress = std::move(onPress)] {
                                   if (onPress) onPress(imageFile_, soundFile_, reTryFlg_);
                                 }));
  // A phrase at y 30 that is 100 high puts the badge at 30 + 100 - 10 = 120.
  if (phraseText_) button_->setPosition(phraseText_->x(), phraseText_->y() + phraseText_->height() - kUnderPhrase);
  button_->activate();
  if (row) row->addChild(button_);
}

void ReadAloudKotuButton::dispose() {
  removeButton();
  phraseText_.reset();
}

}  // namespace lexoria
