#pragma once
// The opening of a login visit: the update check, then the logo with its version line and sound
// while a hidden target in the corner counts taps (five or more ask for the data-reset screen).
#include <functional>
#include <utility>

#include "WyPlatform/button/ActivatableButton.h"
#include "home/login/LoginContext.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class LoginOpening {
public:
  static constexpr int RESET_TAPS = 5;

  // `onEnded` takes the visit on to its layout decision.
  LoginOpening(LoginContext& context, std::function<void()> onEnded);

  // A new entry; `forceDeleteCache` counts as the five taps already made.
  void reset(bool forceDeleteCache);
  // The entered scene: the version line is made, then the update check and the opening run
  // (straight to the layout decision when the data-reset screen was asked for at start-up).
  void enter();
  bool resetAsked() const { return tapCount_ >= RESET_TAPS; }
  void removeTapTarget();

  int tapCount() const { return tapCount_; }
  const ActivatableButtonPtr& tapTarget() const { return tapTarget_; }

private:
  void start();
  void ended();

  LoginContext& ctx_;
  std::function<void()> onEnded_;
  int tapCount_ = 0;
  ActivatableButtonPtr tapTarget_;
  platform::TextFieldPtr versionText_;
};

}  // namespace lexoria
