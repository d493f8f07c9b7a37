#pragma once
// What the four goal-setting screens share: a full-view layer with its buttons, activated and
// deactivated together, and the OK and Back slots the wizard connects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/Lifetime.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class GoalSettingScreen : public platform::Sprite {
public:
  using Slot = std::function<void()>;

  Slot onNextButtonPushed;
  Slot onSceneBackButtonPushed;

  virtual void activate(bool changeLook = true);
  virtual void deactivate(bool changeLook = true);

  // A button of the picture of the same name, centred on (x, y), inactive; its press plays the
  // tap sound first.
  ActivatableButtonPtr addButton(const std::string& name, double x, double y, std::function<void()> handler);
  // A picture of the wizard's atlases centred on (x, y).
  platform::DisplayObjectPtr addPicture(const std::string& name, double x, double y);
  const std::vector<ActivatableButtonPtr>& buttons() const { return buttons_; }

  void dispose() override;

  // The configuration's default Japanese face.
  static std::string japaneseFont();

protected:
  // The tap sound is already played; the whole screen goes inactive, the screen writes its choice
  // into the wizard's working copy, then the slot is called.
  void pushNext();
  void pushBack();
  virtual void writeChoice() {}
  static void callSlot(const Slot& slot);
  // `f`, doing nothing once the screen is disposed or gone, and holding it while it runs.
  template <class F> auto guard(F f) { return life_.guard(std::move(f), weak_from_this()); }

  std::vector<ActivatableButtonPtr> buttons_;
  Lifetime life_;
};

}  // namespace lexoria
