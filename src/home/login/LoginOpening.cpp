/*
 * Runs the opening of a login visit up to onEnded_, which takes the visit further. enter() either
 * goes straight there or lets the update check pick between the forced-update scene and start(),
 * which sets a timer for ended(). tapCount_ ties the parts together: reset() seeds it, the hidden
 * target raises it and resetAsked() reads it, so reset() has to come before enter(). The tap
 * target outlives ended() and stays until removeTapTarget() is called.
 */
#include "home/login/LoginOpening.h"

#include <exception>
#include <string>
#include <utility>

#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "home/login/LoginPlacements.h"
#include "platform/core/Trace.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

LoginOpening::LoginOpening(LoginContext& context, std::function<void()> onEnded)
    : ctx_(context), onEnded_(std::move(onEnded)) {}

void LoginOpening::reset(bool forceDeleteCache) { tapCount_ = forceDeleteCache ? RESET_TAPS : 0; }

void LoginOpening::enter() {
  // The version line sizes itself to its text (the base style's auto size in both directions),
  // which no label fit does.
  versionText_ = TypeWriter::textField(
      [] {
        try {
          // A failed read of the version gives an empty line, so the exception does not stop the
          // login.
          return Preference::current().titleVersionText();
        } catch (const std::exception&) {
          return std::string();
        }
      }(),
      TypeWriter::STYLE_BASE,
      Value::object({{"size", kLoginAt.versionTextSize}, {"color", 0x000000}, {"font", LoginContext::fontName()}}),
      kLoginAt.version.box->width, kLoginAt.version.box->height);
  // After reset(true) the count is already 5, and 5 >= RESET_TAPS skips the update check, the logo
  // and the wait.
  if (resetAsked()) return onEnded_();
  ContentsFWWrapper::getInstance().checkForceUpdates(
      ctx_.visitGuard([](const std::string& version, const std::string& url) {
        ScenesPreference::gotoForceUpdate(version, url);
      }),
      ctx_.visitGuard([this] { start(); }));
}

void LoginOpening::start() {
  // A cut visit leaves before the tap target exists, so no taps are counted in it.
  if (ctx_.cut) return onEnded_();
  tapTarget_ = UIFactory::newButton(nullptr, "", "Button_delete", "", ctx_.guard([this] { ++tapCount_; }));
  tapTarget_->setWidth(kLoginAt.tapTarget.box->width);
  tapTarget_->setHeight(kLoginAt.tapTarget.box->height);
  // Invisible but still on the scene, and the scale of 1 keeps a press from changing its size.
  tapTarget_->setAlpha(0);
  place(*tapTarget_, kLoginAt.tapTarget);
  tapTarget_->setScaleWhenDown(1);
  ctx_.scene.addChild(tapTarget_);
  tapTarget_->activate();
  double wait = kLoginAt.shortOpeningWait;
  if (!ctx_.skipLogo) {
    ctx_.scene.stageCarpenter->startById("openingLogo", kLoginAt.logoFadeIn, "easeOutBack");
    if (versionText_) {
      place(*versionText_, kLoginAt.version);
      ctx_.scene.addChild(versionText_);
    }
    try {
      SoundManager::play("se_logo_open");
    } catch (const std::exception&) {
      // A missing effect leaves the opening silent.
      platform::trace("[SceneLogin] the opening sound se_logo_open cannot be played");
    }
    wait = kLoginAt.openingWait;
  }
  // The wait is 2.5 s with the logo, half a second longer than its 2 s fade-in, and 1 s without
  // it.
  callOnGlobalJuggler(wait, ctx_.visitGuard([this] { ended(); }));
}

void LoginOpening::ended() {
  ctx_.scene.stageCarpenter->unstartById("openingLogo", 0);
  if (versionText_) versionText_->removeFromParent();
  onEnded_();
}

void LoginOpening::removeTapTarget() {
  // A visit that never reached start() has no target, and a second call finds the pointer already
  // reset.
  if (!tapTarget_) return;
  tapTarget_->removeFromParent();
  tapTarget_->dispose();
  tapTarget_.reset();
}

}  // namespace lexoria
