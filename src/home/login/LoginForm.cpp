/*
 * Builds the id and password inputs inside the login form and handles their keyboard. Enter and
 * Tab arrive through listeners held in a member list, and Enter is turned into a press of the
 * login button. makeInputs comes first on an entry and release last; in between, the typed values
 * are read, emptied or unfocused, and these calls tolerate missing inputs.
 */
#include "home/login/LoginForm.h"

#include <memory>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "home/ScalePositon.h"
#include "home/login/LoginPlacements.h"

namespace lexoria {

using namespace platform;

void LoginForm::makeInputs() {
  auto form = std::dynamic_pointer_cast<DisplayObjectContainer>(ctx_.byId("loginForm"));
  if (!form) return;
  // The inputs are children of the form, so the scaled origin is subtracted from each placement:
  // with an origin of 100, a placement at x 340 becomes 240.
  const double left = ScalePositon::toX(0), top = ScalePositon::toY(0);
  auto makeOne = [&](bool password, const Placement& at) {
    auto input = make<TextInput>();
    input->setBackgroundSkin(AssetLookup::getImage("box_member_id"));
    input->setFontFamily(LoginContext::fontName());
    input->setFontSize(kLoginAt.inputTextSize);
    input->setSize(at.box->width, at.box->height);
    const double m = kLoginAt.inputMargin;
    input->setPadding(m, m, password ? m : kLoginAt.inputIdBottomMargin, m);
    input->setDisplayAsPassword(password);
    input->setPosition(at.x - left, at.y - top);
    form->addChild(input);
    // stageCarpenter needs no check here: byId found the form, and it finds nothing without a
    // carpenter.
    ctx_.scene.stageCarpenter->addRemovePool(input);
    return input;
  };
  // Listeners of an earlier entry are let go before new inputs are made, so the list holds just
  // the current pair's.
  inputListeners_.clear();
  inputId_ = makeOne(false, kLoginAt.inputId);
  inputPass_ = makeOne(true, kLoginAt.inputPass);
  for (const auto& input : {inputId_, inputPass_}) {
    inputListeners_.push_back(
        input->addEventListener("enter", ctx_.guard([this](Event&) { submitFromKeyboard(); })));
    inputListeners_.push_back(input->addEventListener(
        "tab", ctx_.guard([this, fromId = input == inputId_](Event&) { tabFrom(fromId); })));
  }
}

// Tab goes from id to password and from password to id. Without a password input, the focus stays
// with the id.
void LoginForm::tabFrom(bool fromId) {
  if (fromId && inputPass_) inputPass_->setFocus();
  else if (inputId_) inputId_->setFocus();
}

void LoginForm::submitFromKeyboard() {
  // Enter counts as the login button only while that button could be tapped, and presses it:
  // the button's own handler plays the tap sound and logs in.
  auto button = std::dynamic_pointer_cast<ActivatableButton>(ctx_.byId("btn_login"));
  auto form = ctx_.byId("loginForm");
  if (!button || !button->isActive() || !form || !form->visible() || LoadingIndicator::isShowing()) return;
  // An open modal blocks Enter even if the button beneath it is still active.
  if (ModalLayer::modalCount() > 0) return;
  if (const auto& press = button->listener()) {
    Event triggered(ActivatableButton::TRIGGERED);
    (*press)(triggered);
  }
}

std::string LoginForm::memberId() const { return inputId_ ? inputId_->text() : std::string(); }

std::string LoginForm::takePassword() {
  // The text is copied before the input is emptied, so a second call without new typing returns an
  // empty string.
  std::string password = inputPass_ ? inputPass_->text() : std::string();
  if (inputPass_) inputPass_->setText("");
  return password;
}

void LoginForm::clear() {
  if (inputId_) inputId_->setText("");
  if (inputPass_) inputPass_->setText("");
}

void LoginForm::clearFocus() {
  // Focus held by an input outside this form is left alone.
  if (TextInput::focused() && (TextInput::focused() == inputId_.get() || TextInput::focused() == inputPass_.get()))
    TextInput::focused()->clearFocus();
}

void LoginForm::release() {
  // Must precede the resets, because the focused input is recognised by comparing it with these
  // two pointers.
  clearFocus();
  inputListeners_.clear();
  inputId_.reset();
  inputPass_.reset();
}

}  // namespace lexoria
