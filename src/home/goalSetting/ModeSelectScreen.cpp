/*
 * Builds two toggle cards in one radio group and keeps the chosen mode as text in selectedModeId_,
 * which decides whether OK works. build() takes the initial mode from the wizard's working copy,
 * and onScreenStart() shows it on the cards when the screen comes in. A tap reaches
 * selectionChanged(), which updates the mode, and writeChoice() puts it back into the working
 * copy.
 */
#include "home/goalSetting/ModeSelectScreen.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "home/goalSetting/GoalSettingValues.h"
#include "home/goalSetting/SceneFirstGoalSetting.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<ModeSelectScreen> ModeSelectScreen::create() {
  auto s = make<ModeSelectScreen>();
  s->build();
  return s;
}

void ModeSelectScreen::build() {
  // Only modes 1 and 2 have a card; any other stored mode counts as none.
  auto stored = GoalSettingValues::optionalNumber(SceneFirstGoalSetting::getUserSelectInfo("selectedModeId"));
  if (stored == 1u || stored == 2u) selectedModeId_ = std::to_string(*stored);

  // The card and button positions are offsets from the middle of the logical width, so each pair
  // stays symmetric.
  const double cx = ApplicationView::kLogicalWidth / 2.0;
  addPicture("text_n116", cx, 200);
  group_ = std::make_shared<ActivatableToggleGroup>([this](Event&) { selectionChanged(); });
  auto card = [this](const char* off, const char* on, double x) {
    auto t = make<ActivatableToggleButton>(AssetLookup::getTexture(off), AssetLookup::getTexture(on), "", nullptr,
                                           nullptr, true);
    t->setScaleWhenDown(1);
    Util::setPivot(*t, Value("center"), Value("center"));
    t->setPosition(x, 620);
    addChild(t);
    return t;
  };
  normal_ = card("btn_normal", "btn_normal_on", cx - 420);
  capture_ = card("btn_capture", "btn_capture_on", cx + 420);
  // The order matters: the index in the group plus 1 is the mode id, so normal_ must be added
  // first to stay mode 1.
  group_->addItem(normal_);
  group_->addItem(capture_);
  back_ = addButton("btn_back_n114", cx - 270, 1060, [this] { pushBack(); });
  ok_ = addButton("btn_OK", cx + 270, 1060, [this] { pushNext(); });
}

// The base call comes first, because OK has to be switched off again afterwards while no mode is
// chosen.
void ModeSelectScreen::activate(bool changeLook) {
  GoalSettingScreen::activate(changeLook);
  normal_->activate(changeLook);
  capture_->activate(changeLook);
  if (!selectedModeId_) ok_->deactivate(changeLook);
}

void ModeSelectScreen::deactivate(bool changeLook) {
  GoalSettingScreen::deactivate(changeLook);
  normal_->deactivate(changeLook);
  capture_->deactivate(changeLook);
}

void ModeSelectScreen::onScreenStart() {
  GoalSettingScreen::activate();
  normal_->activate();
  capture_->activate();
  if (selectedModeId_) {
    // Mode "2" selects index 1, the capture card.
    group_->setSelectedIndex(static_cast<int>(GoalSettingValues::number(Value(*selectedModeId_))) - 1);
    ok_->activate();
  } else {
    ok_->deactivate();
  }
}

void ModeSelectScreen::selectionChanged() {
  const int index = group_->selectedIndex();
  // A negative index means no card is selected, so the earlier mode stays. After a first real
  // choice the group is told to require one.
  if (index < 0) return;
  group_->setIsSelectionRequired(true);
  selectedModeId_ = std::to_string(index + 1);
  UIFactory::tapSound();
  ok_->activate();
}

void ModeSelectScreen::writeChoice() {
  // Without a choice a null is written, not a 0 or an empty text.
  SceneFirstGoalSetting::setUserSelectInfo("selectedModeId",
                                           selectedModeId_ ? Value(*selectedModeId_) : Value::null());
}

void ModeSelectScreen::dispose() {
  if (group_) group_->dispose();
  GoalSettingScreen::dispose();
}

}  // namespace lexoria
