/*
 * Shows one question part at a time, clearing the area before each. A picture hangs in a holder
 * sprite whose pivot, position and scale do all the centring and zooming. The holder lies directly
 * in the area when the picture fits and moves into the scroll field when it does not, and the two
 * zoom views then work on it there. The sound pair starts speech through the judge agent and stops
 * it through SoundManager, with hooks that tell the owner when play is pressed and when the speech
 * ends.
 */
#include "scenes/speakingPart/shared/DisplayQuestionArea.h"

#include <algorithm>
#include <utility>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"

namespace lexoria {

using platform::Value;

DisplayQuestionArea::DisplayQuestionArea(double width, double height, platform::JugglerPtr juggler,
                                         std::function<void()> onPush, std::function<void()> onComplete)
    : width_(width),
      height_(height),
      onPushQuestionPlaySoundButton_(std::move(onPush)),
      questionPlaySoundComplete_(std::move(onComplete)) {
  // A quad with alpha 0 shows nothing but gives the area its full width and height even while it
  // is empty.
  base_ = platform::make<platform::Quad>(width, height, 0xFFFFFF);
  base_->setAlpha(0);
  addChild(base_);

  _imageScrollField = ScrollField::create(width, height, width, height, 0xFFFFFF, 0, std::move(juggler));
  // Transparent on the task's tinted ground: white corner caps would show there.
  _imageScrollField->unsetRoundRect();
  _imageScrollField->setVisible(false);
  addChild(_imageScrollField);

  _questionTextField = UIFactory::label(
      "", {.style = &TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR, .size = 32, .hAlign = "left", .vAlign = "top"},
      {width, height}, Fit::Clip);
  addChild(_questionTextField);

  _questionImage = platform::make<platform::Sprite>();
  _questionImage->setTouchable(false);
  addChildAt(_questionImage, 0);

  _btnZoom = ResourcesSplitStageCarpenter::newButton(this, "", "btn_zoom", "", [this] { naturalSizeView(); });
  // The zoom button sits in the bottom right corner and its counterpart in the top right; the two
  // views show one and hide the other.
  _btnZoom->setPosition(width - _btnZoom->width(), height - _btnZoom->height());
  _btnZoom->activate();
  _btnZoomClose = ResourcesSplitStageCarpenter::newButton(this, "", "btn_zoom_close", "", [this] { fittedView(); });
  _btnZoomClose->setPosition(width - _btnZoomClose->width(), 0);
  _btnZoomClose->activate();

  _btnQuestionPlay =
      ResourcesSplitStageCarpenter::newButton(this, "", "btn_question_play_n227_n230", "", [this] { playPushed(); });
  _btnQuestionPlayStop =
      ResourcesSplitStageCarpenter::newButton(this, "", "btn_question_stop_n227_n230", "", [this] { stopPushed(); });
  _btnQuestionPlayStop->activate();
  _btnQuestionPlayStop->setVisible(false);
  // Must come last, since it touches the fields, buttons and scroll field made above.
  resetUI();
}

void DisplayQuestionArea::resetUI() {
  addChild(_questionTextField);
  _questionTextField->setPosition(0, 0);
  _questionTextField->setText("");
  _questionTextField->setWidth(width_);
  _questionTextField->setHeight(height_);
  _soundFileURL.clear();

  _questionImage->setVisible(true);
  // The old picture is detached and disposed before a new one can be loaded, so the holder carries
  // at most one.
  if (picture_) {
    picture_->removeFromParent(true);
    picture_.reset();
  }
  // Takes the holder back out of the scroll field, where applyContentRule() puts it for a large
  // picture.
  addChildAt(_questionImage, 0);
  _questionImage->setScale(1);
  _questionImage->setPivot(0, 0);
  // The holder waits at the middle of the area, so a picture that fits needs only its pivot set to
  // be centred.
  _questionImage->setPosition(width_ / 2, height_ / 2);

  _btnQuestionPlay->setVisible(false);
  _btnZoom->setVisible(false);
  _btnZoomClose->setVisible(false);
  _imageScrollField->setContentsWidth(width_);
  _imageScrollField->setContentsHeight(height_);
  _imageScrollField->setVisible(false);
}

void DisplayQuestionArea::updateUI(const Value& qPart) {
  resetUI();
  if (qPart["text"].isString()) {
    _questionTextField->setText(qPart["text"].asString());
    // Text wins: a part with text has its picture and sound ignored, while a picture and a sound
    // can appear together.
    return;
  }
  if (qPart["imageFile"].isString()) {
    picture_ = ResourcesSplitSpriteManager::getImage(SpriteManager::resourceNameFromPath(qPart["imageFile"].asString()));
    picture_->setPosition(0, 0);
    _questionImage->addChild(picture_);
    // At natural size the holder centres the picture on the area.
    _questionImage->setPivot(picture_->width() / 2, picture_->height() / 2);
    applyContentRule();
    // The rule shows the scroll field only for a picture larger than the area, so its visibility
    // tells whether the zoom views apply. Such a picture starts fitted.
    if (_imageScrollField->visible()) fittedView();
  }
  if (qPart["soundFile"].isString()) {
    _soundFileURL = qPart["soundFile"].asString();
    _btnQuestionPlay->setVisible(true);
  }
}

void DisplayQuestionArea::centreHolderOnX(bool centre, double pictureWidth) {
  // The pivot is in the picture's unscaled units, so half the full width is right at any zoom.
  // Without centring, the left edges meet at 0.
  _questionImage->setPivotX(centre ? pictureWidth / 2 : 0);
  _questionImage->setX(centre ? width_ / 2 : 0);
}

void DisplayQuestionArea::centreHolderOnY(bool centre, double pictureHeight) {
  _questionImage->setPivotY(centre ? pictureHeight / 2 : 0);
  _questionImage->setY(centre ? height_ / 2 : 0);
}

void DisplayQuestionArea::applyContentRule() {
  const double pw = picture_->width(), ph = picture_->height();
  // A picture that fits stays outside the scroll field and gets no zoom buttons.
  if (pw <= width_ && ph <= height_) return;
  _imageScrollField->setVisible(true);
  _imageScrollField->setKnobAlpha(1);
  centreHolderOnX(false, pw);
  centreHolderOnY(false, ph);
  if (pw <= width_) {
    centreHolderOnX(true, pw);
  } else {
    _imageScrollField->setContentsWidth(pw);
    // A picture wider than the area shows no scroll bar at any zoom.
    _imageScrollField->setKnobAlpha(0);
  }
  if (ph > height_) _imageScrollField->setContentsHeight(ph);
  // Only what lies in the field's content scrolls, so the holder moves there with its picture.
  _imageScrollField->content()->addChild(_questionImage);
}

void DisplayQuestionArea::fittedView() {
  if (!picture_) return;
  const double pw = picture_->width(), ph = picture_->height();
  // The limit of 1 keeps a picture from being enlarged. For 1600 by 900 in an area of 800 by 600
  // the scale is the smaller of 0.5 and 0.667, which gives 800 by 450.
  const double scale = std::min({1.0, width_ / pw, height_ / ph});
  _questionImage->setScale(scale);
  // After this scaling both sides fit except for rounding, where a product may come out a trace
  // above the area's size.
  const bool fitsX = pw * scale <= width_, fitsY = ph * scale <= height_;
  centreHolderOnX(fitsX, pw);
  centreHolderOnY(fitsY, ph);
  _imageScrollField->setContentsWidth(fitsX ? width_ : pw * scale);
  _imageScrollField->setContentsHeight(fitsY ? height_ : ph * scale);
  _btnZoom->setVisible(true);
  _btnZoomClose->setVisible(false);
}

void DisplayQuestionArea::naturalSizeView() {
  if (!picture_) return;
  const double pw = picture_->width(), ph = picture_->height();
  _questionImage->setScale(1);
  // Each axis is treated alone: one that fits is centred, one that overflows starts at 0 so that
  // scrolling reaches it from its beginning.
  centreHolderOnX(pw <= width_, pw);
  centreHolderOnY(ph <= height_, ph);
  _imageScrollField->setContentsWidth(pw);
  _imageScrollField->setContentsHeight(ph);
  _btnZoom->setVisible(false);
  _btnZoomClose->setVisible(true);
}

void DisplayQuestionArea::playPushed() {
  // The owner's hook runs before the buttons swap and before the speech starts.
  if (onPushQuestionPlaySoundButton_) onPushQuestionPlaySoundButton_();
  _btnQuestionPlay->setVisible(false);
  _btnQuestionPlayStop->setVisible(true);
  PronounceJudgeCommon::instance()->judgeAgent()->voiceSpeech(_soundFileURL, guard([this](bool) {
    // The speech can end after the area is disposed, and the buttons must not be touched then.
    if (isDisposed()) return;
    _btnQuestionPlayStop->setVisible(false);
    _btnQuestionPlay->setVisible(true);
    SoundManager::stopSpeech();
    if (questionPlaySoundComplete_) questionPlaySoundComplete_();
  }));
}

void DisplayQuestionArea::stopPushed() {
  // Restores the pair as the end of the speech does, but does not itself call the completion hook.
  _btnQuestionPlayStop->setVisible(false);
  _btnQuestionPlay->setVisible(true);
  SoundManager::stopSpeech();
}

void DisplayQuestionArea::soundStopState(bool deactivate) {
  // Without a sound file the pair is left alone, so the play button does not appear for a part
  // that has no sound.
  if (!_soundFileURL.empty()) {
    _btnQuestionPlayStop->setVisible(false);
    _btnQuestionPlay->setVisible(true);
    SoundManager::stopSpeech();
  }
  // Must follow the block above, which shows the play button again.
  if (deactivate) {
    _btnQuestionPlay->setVisible(false);
    _btnQuestionPlay->deactivate();
  }
}

void DisplayQuestionArea::dispose() {
  // Both hooks are tested before each call, so emptying them cuts the owner off from here on.
  onPushQuestionPlaySoundButton_ = {};
  questionPlaySoundComplete_ = {};
  picture_.reset();
  Sprite::dispose();
}

}  // namespace lexoria
