/*
 * Gives the wizard's screens their common controls and their way out. Buttons made by addButton()
 * are collected in buttons_, which activate() and deactivate() switch together; other controls are
 * up to the derived screen. A press that leaves goes through pushNext() or pushBack() to the slot
 * connected from outside.
 */
#include "home/goalSetting/GoalSettingScreen.h"

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/Preference.h"

namespace lexoria {

using namespace platform;

void GoalSettingScreen::activate(bool changeLook) {
  for (auto& b : buttons_) b->activate(changeLook);
}

void GoalSettingScreen::deactivate(bool changeLook) {
  for (auto& b : buttons_) b->deactivate(changeLook);
}

ActivatableButtonPtr GoalSettingScreen::addButton(const std::string& name, double x, double y,
                                                  std::function<void()> handler) {
  auto button = UIFactory::newButton(this, "", name, "", UIFactory::tapped([handler = std::move(handler)] {
                                       if (handler) handler();
                                     }));
  Util::setPivot(*button, Value("center"), Value("center"));
  button->setPosition(x, y);
  buttons_.push_back(button);
  return button;
}

DisplayObjectPtr GoalSettingScreen::addPicture(const std::string& name, double x, double y) {
  auto image = AssetLookup::getImage(name);
  Util::setPivot(*image, Value("center"), Value("center"));
  image->setPosition(x, y);
  image->setTouchable(false);
  addChild(image);
  return image;
}

// A slot nobody has connected is skipped, since calling an empty std::function would throw.
void GoalSettingScreen::callSlot(const Slot& slot) {
  if (slot) slot();
}

void GoalSettingScreen::pushNext() {
  // The order matters: inactive first against a second press, then the choice, so that the slot's
  // receiver already finds it stored.
  deactivate();
  writeChoice();
  callSlot(onNextButtonPushed);
}

void GoalSettingScreen::pushBack() {
  deactivate();
  writeChoice();
  callSlot(onSceneBackButtonPushed);
}

std::string GoalSettingScreen::japaneseFont() {
  try {
    return Preference::current().defaultJapaneseFont();
  } catch (const std::exception&) {
    // Falls back to the registered Japanese face when the configuration cannot be read.
    return FontRegistry::kJapanese;
  }
}

void GoalSettingScreen::dispose() {
  // Slots and guarded callbacks are cut off before the controls go, so none of them reaches a
  // disposed screen.
  onNextButtonPushed = nullptr;
  onSceneBackButtonPushed = nullptr;
  life_.end();
  buttons_.clear();
  Sprite::dispose();
}

}  // namespace lexoria
