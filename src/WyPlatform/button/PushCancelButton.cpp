/*
 * Turns touches into a press that starts, then either completes or is cancelled, with isDown_
 * holding the state between touch events. Both endings restore the normal look before sending
 * events, so listeners see a button that is already up. Image and label sit inside contents_,
 * which takes the press scale and the disabled alpha and leaves the button's own transform to its
 * owner. The label is made on first need.
 */
#include "WyPlatform/button/PushCancelButton.h"

#include <stdexcept>

#include "platform/display/input/Cursor.h"

namespace lexoria {

using namespace platform;

double PushCancelButton::DEFAULT_SCALE_WHEN_DOWN = 0.9;

PushCancelButton::PushCancelButton(TexturePtr upState, const std::string& text, TexturePtr downState) {
  if (!upState) throw std::invalid_argument("Texture cannot be null");
  upState_ = upState;
  // Without a down texture the same image is used for both states and the press shows as scaling;
  // with one, the scale stays 1 and the texture change shows it.
  downState_ = downState ? downState : upState;
  scaleWhenDown_ = downState ? 1.0 : DEFAULT_SCALE_WHEN_DOWN;
  textBounds_ = Rectangle{0, 0, upState->width(), upState->height()};
  contents_ = make<Sprite>();
  background_ = make<Image>(upState_);
  contents_->addChild(background_);
  addChild(contents_);
  // The listener belongs to this object, so the raw pointer cannot outlive it.
  addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(e); });
  PushCancelButton::setText(text);
}

PushCancelButton::~PushCancelButton() = default;

void PushCancelButton::onTouch(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te) return;
  // Set before the enabled check, so a disabled button still switches the cursor back to the
  // arrow.
  Cursor::show(useHandCursor_ && enabled_ && te->interactsWith(this) ? CursorKind::Hand : CursorKind::Arrow);
  TouchPtr touch = te->getTouch(this);
  if (!enabled_ || !touch) return;
  const std::string& phase = touch->phase();
  // The isDown_ tests let a second finger start nothing during a press. After a cancel, moving
  // back or lifting the finger does nothing until a new touch begins.
  if (phase == TouchPhase::BEGAN && !isDown_) {
    pushStarted();
  } else if (phase == TouchPhase::MOVED && isDown_) {
    Rectangle b = getBounds(nullptr);  // stage space, as the touch
    double tx = touch->globalX(), ty = touch->globalY();
    // The limit itself still counts as inside: with a right edge at 300, x = 350 keeps the press
    // and anything beyond cancels it. A finger lifted within that margin still triggers.
    if (tx < b.left() - MAX_DRAG_DIST || ty < b.top() - MAX_DRAG_DIST || tx > b.right() + MAX_DRAG_DIST ||
        ty > b.bottom() + MAX_DRAG_DIST)
      pushCanceled();
  } else if (phase == TouchPhase::ENDED && isDown_) {
    pushCompleted();
  }
}

void PushCancelButton::sendSelect(bool pushed) {
  dispatchEventWith(SELECT, true, Value{{"isPushed", pushed}});
}

void PushCancelButton::pushStarted() {
  // The image keeps its size, as the button's touch area does.
  if (downState_) background_->setTexture(downState_);
  double s = scaleWhenDown_;
  contents_->setScale(s);
  // Keeps the scaled contents centred. At scale 0.9 and width 200 the shift is 0.1 / 2 * 200 = 10,
  // leaving 10 free on each side of the 180 wide image; a scale above 1 gives a negative shift.
  contents_->setPosition((1 - s) / 2 * background_->width(), (1 - s) / 2 * background_->height());
  // Set before the event, so a "select" listener can already call cancel() on this press.
  isDown_ = true;
  sendSelect(true);
}

void PushCancelButton::resetContents() {
  isDown_ = false;
  // The up texture is null once takeStates has handed it over.
  if (upState_) background_->setTexture(upState_);
  contents_->setPosition(0, 0);
  contents_->setScale(1);
}

void PushCancelButton::pushCanceled() {
  // Clearing isDown_ first makes a cancel() from one of the listeners below do nothing, so
  // "cancel" is not sent twice.
  resetContents();
  sendSelect(false);
  dispatchEventWith(CANCEL, true);
}

void PushCancelButton::pushCompleted() {
  resetContents();
  sendSelect(false);
  dispatchEventWith(TRIGGERED, true);
}

void PushCancelButton::cancel() {
  if (isDown_) pushCanceled();
}

// Disabling during a press ends it without "select" or "cancel" events. The disabled alpha is read
// only here, on a change, so setting it later shows at the next disabling.
void PushCancelButton::setEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  contents_->setAlpha(e ? 1.0 : alphaWhenDisabled_);
  resetContents();
}

// Creates the label if needed and fits it to textBounds_, but does not add it to contents_;
// setText does that. Font setters can therefore run before there is text, and their values are
// kept. The getters return the same defaults as used here while no label exists.
void PushCancelButton::fitLabel() {
  if (!label_) {
    label_ = make<TextField>(textBounds_.width, textBounds_.height, "", "Verdana", 12, 0x000000, false);
    label_->setHAlign("center");
    label_->setVAlign("center");
    label_->setTouchable(false);
    label_->setAutoScale(true);
  }
  label_->setWidth(textBounds_.width);
  label_->setHeight(textBounds_.height);
  label_->setPosition(textBounds_.x, textBounds_.y);
}

std::string PushCancelButton::text() const { return label_ ? label_->text() : std::string(); }

void PushCancelButton::setText(const std::string& t) {
  // Empty text takes the label off the display but keeps the object, so its font settings return
  // with the next text.
  if (t.empty()) {
    if (label_) {
      label_->setText("");
      label_->removeFromParent();
    }
    return;
  }
  fitLabel();
  label_->setText(t);
  if (label_->parent() != contents_.get()) contents_->addChild(label_);
}

std::string PushCancelButton::fontName() const { return label_ ? label_->fontName() : "Verdana"; }
void PushCancelButton::setFontName(const std::string& f) {
  fitLabel();
  label_->setFontName(f);
}
double PushCancelButton::fontSize() const { return label_ ? label_->fontSize() : 12; }
void PushCancelButton::setFontSize(double s) {
  fitLabel();
  label_->setFontSize(s);
}
std::uint32_t PushCancelButton::fontColor() const { return label_ ? label_->color() : 0; }
void PushCancelButton::setFontColor(std::uint32_t c) {
  fitLabel();
  label_->setColor(c);
}
bool PushCancelButton::fontBold() const { return label_ ? label_->bold() : false; }
void PushCancelButton::setFontBold(bool b) {
  fitLabel();
  label_->setBold(b);
}
std::string PushCancelButton::textVAlign() const { return label_ ? label_->vAlign() : "center"; }
void PushCancelButton::setTextVAlign(const std::string& a) {
  fitLabel();
  label_->setVAlign(a);
}
std::string PushCancelButton::textHAlign() const { return label_ ? label_->hAlign() : "center"; }
void PushCancelButton::setTextHAlign(const std::string& a) {
  fitLabel();
  label_->setHAlign(a);
}

void PushCancelButton::setTextBounds(const Rectangle& r) {
  textBounds_ = r;
  fitLabel();
}

// Null is ignored. During a press the new texture is only stored, and resetContents shows it when
// the press ends.
void PushCancelButton::setUpState(TexturePtr t) {
  if (!t || t == upState_) return;
  upState_ = std::move(t);
  if (!isDown_) {
    background_->setTexture(upState_);
  }
}

// The press scale is not changed here, so a button built without a down texture goes on scaling as
// well.
void PushCancelButton::setDownState(TexturePtr t) {
  if (!t || t == downState_) return;
  downState_ = std::move(t);
  if (isDown_) {
    background_->setTexture(downState_);
  }
}

}  // namespace lexoria
