/*
 * Lays out a row of numbered boxes and marks the current one by hiding it and showing a single
 * highlight picture in its place. questionLength must run first, since setBox and
 * setNowQuesntionNumber work on the boxes and labels it stores and reject every number while there
 * are none. The two vectors run in parallel: entry k - 1 of each belongs to number k. In button
 * mode a push travels from the button to boxPushed, which moves the highlight and then tells the
 * owner.
 */
#include "scenes/speakingPart/shared/PronounceQuestionNumber.h"

#include <utility>

#include "lesson/ReadableInk.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "scenes/speakingPart/shared/ReadAloudQuestionButton.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "speech/ReadAloudErrorCode.h"

namespace lexoria {

using platform::Value;

namespace {
void outlierNumber() {
  SpeakingErrorDialog::open(ReadAloudErrorCode::getErroeCode(ReadAloudErrorCode::QUESTION_NUMBER_OUTLIER_NUM));
}
// The boxes' top, below the strip's.
constexpr double kBoxTop = 4;
}  // namespace

// A label over a box's picture takes the wanted colour where it reads on that picture; the
// strip's off and on colours were chosen for pictures other than those a task may ship.
std::uint32_t PronounceQuestionNumber::inkOver(const platform::DisplayObject& box, std::uint32_t wanted) const {
  // A push button is not an Image, so the cast gives null and its label keeps the wanted colour
  // unchanged.
  const auto* picture = dynamic_cast<const platform::Image*>(&box);
  return picture ? ink::over(picture->texture(), fontSize_, wanted) : wanted;
}

platform::TextFieldPtr PronounceQuestionNumber::makeLabel(int number, double width, double height,
                                                          std::uint32_t color) const {
  // Centred in the box; a number too wide for it is cut.
  return UIFactory::label(std::to_string(number),
                          {.style = &TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR, .size = fontSize_, .color = color},
                          {width, height}, Fit::Clip);
}

void PronounceQuestionNumber::questionLength(int count, const std::string& offPicture, const std::string& onPicture,
                                             double limitWidth, bool buttonMode, int startNumber, PushCallback onPush,
                                             double forcedWidth, std::uint32_t offColor, std::uint32_t onColor,
                                             double fontSize) {
  // No count divides the limit width: a strip without boxes has nothing to show or highlight.
  if (count <= 0) {
    outlierNumber();
    return;
  }
  buttonMode_ = buttonMode;
  onPush_ = std::move(onPush);
  onColor_ = onColor;
  onPicture_ = onPicture;
  fontSize_ = fontSize;
  boxes_.clear();
  labels_.clear();

  if (highlight_) highlight_->removeFromParent(true);
  highlight_ = ResourcesSplitSpriteManager::getImage(onPicture);
  highlight_->setVisible(false);
  // A forced width replaces the picture's own width as the base of the layout below.
  if (forcedWidth != 0) highlight_->setWidth(forcedWidth);
  addChild(highlight_);

  const double n = count;
  double w = highlight_->width();
  // Example with a highlight width of 100 and a limit width of 580: 5 boxes stay 100 wide with
  // gaps of (580 - 500) / 4 = 20. For 4 boxes the width becomes 100 * 5 / 4 = 125 and the gaps 80
  // / 3, about 26.7. A single box has no gap to divide by and takes the whole 580.
  double g = count > 1 ? (limitWidth - n * w) / (n - 1) : 0;
  if (count != DEFAULT_MAX_QUESTION_NUM && count != 1) {
    w = w * DEFAULT_MAX_QUESTION_NUM / n;
    g = (limitWidth - n * w) / (n - 1);
  }
  if (count == 1) {
    w = limitWidth;
    g = 0;
  }

  for (int i = 0; i < count; ++i) {
    std::shared_ptr<platform::DisplayObject> box;
    if (buttonMode_) {
      box = platform::make<ReadAloudQuestionButton>(offPicture, bind(&PronounceQuestionNumber::boxPushed), Value(i + 1));
    } else {
      box = ResourcesSplitSpriteManager::getImage(offPicture);
    }
    box->setWidth(w);
    box->setPosition(i * (w + g), kBoxTop);
    auto label = makeLabel(i + 1, w, box->height(), inkOver(*box, offColor));
    label->setPosition(box->x(), box->y());
    // The label follows its box so that it is drawn above the picture.
    addChild(box);
    addChild(label);
    boxes_.push_back(box);
    labels_.push_back(label);
  }
  // A start number outside the row opens the error dialog and leaves the highlight hidden, but the
  // boxes stay in place.
  setBox(startNumber);
}

void PronounceQuestionNumber::boxPushed(const Value& number) {
  const int k = static_cast<int>(number.toNumber());
  // The highlight moves before the owner is told, so the callback already sees the new state.
  setBox(k);
  if (onPush_) onPush_(k);
}

bool PronounceQuestionNumber::inRange(int k) const {
  // The upper limit is the number of stored boxes, so before the strip is built each number counts
  // as outside.
  if (k >= 1 && k <= count()) return true;
  outlierNumber();
  return false;
}

void PronounceQuestionNumber::setBox(int k) {
  if (!inRange(k)) return;
  // Showing all boxes again brings back the one the previous call had hidden, without having to
  // remember its number.
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->setVisible(true);
    labels_[i]->setVisible(true);
  }
  const auto& box = boxes_[static_cast<std::size_t>(k - 1)];
  box->setVisible(false);
  labels_[static_cast<std::size_t>(k - 1)]->setVisible(false);
  highlight_->setPosition(box->x(), box->y());
  highlight_->setWidth(box->width());
  highlight_->setVisible(true);

  // The label is made anew for each move, since its number, size and ink colour depend on the box;
  // being added last, it lies above the highlight.
  if (currentLabel_) currentLabel_->removeFromParent(true);
  currentLabel_ = makeLabel(k, highlight_->width(), highlight_->height(), inkOver(*highlight_, onColor_));
  currentLabel_->setPosition(highlight_->x(), highlight_->y());
  addChild(currentLabel_);
}

void PronounceQuestionNumber::setNowQuesntionNumber(int k) {
  if (!inRange(k)) return;
  // A reference to the vector entry, so that the assignment further down replaces the stored box
  // and later setBox calls work on the new picture.
  auto& box = boxes_[static_cast<std::size_t>(k - 1)];
  auto on = ResourcesSplitSpriteManager::getImage(onPicture_);
  on->setWidth(box->width());
  on->setPosition(box->x(), box->y());
  // A box hidden under the highlight stays hidden after the exchange, and its lit picture appears
  // only when the highlight moves away.
  on->setVisible(box->visible());
  box->removeFromParent(true);
  // Index 0 puts the new picture behind everything else in the strip; added at the end, it would
  // cover its own label.
  addChildAt(on, 0);
  box = on;
  labels_[static_cast<std::size_t>(k - 1)]->setColor(inkOver(*on, onColor_));
}

void PronounceQuestionNumber::dispose() {
  boxes_.clear();
  labels_.clear();
  highlight_.reset();
  currentLabel_.reset();
  onPush_ = {};
  Sprite::dispose();
}

}  // namespace lexoria
