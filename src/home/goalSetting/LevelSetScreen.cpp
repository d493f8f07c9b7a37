/*
 * Lets the member pick a level from a list dialog and shows the pick as the caption of the level
 * button. onScreenStart() loads the current level from the wizard's working copy into
 * selectedLevel_, a pressed row replaces it through rowPushed(), and writeChoice() puts it back
 * when the screen is left by OK or Back. isLevelSelected_ records whether there is a level, and OK
 * depends on it. The dialog and its rows live only while the list is open.
 */
#include "home/goalSetting/LevelSetScreen.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "home/goalSetting/ComparationTableDialog.h"
#include "home/goalSetting/GoalSettingValues.h"
#include "home/goalSetting/SceneFirstGoalSetting.h"
#include "platform/display/textures/Texture.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr double ROW_WIDTH = 520;
constexpr double ROW_HEIGHT = 130;
constexpr double CAPTION_LEFT = 60;
constexpr std::uint32_t TEXT_COLOR = 0x2E3A4B;

}  // namespace

std::shared_ptr<LevelSetScreen> LevelSetScreen::create() {
  auto s = make<LevelSetScreen>();
  s->build();
  return s;
}

void LevelSetScreen::build() {
  // Read once, so the level list must be in the wizard's working copy before create() is called.
  objectLevelList_ = SceneFirstGoalSetting::getUserSelectInfo("objectLevelList");
  const double cx = ApplicationView::kLogicalWidth / 2.0;
  addPicture("text", cx, 250);
  level_ = addButton("btn_level", cx, 520, [this] { openLevelList(); });
  level_->setScaleWhenDown(1.05);
  table_ = addButton("btn_table", cx, 740, [] { ComparationTableDialog::create()->start(); });
  back_ = addButton("btn_back_n114", cx - 270, 1060, [this] { pushBack(); });
  ok_ = addButton("btn_OK", cx + 270, 1060, [this] { pushNext(); });
  // Comes after the level button is made, because the caption is sized from that button's picture
  // and added to it.
  setCaption(NO_LEVEL_CAPTION);
}

// Lowers the font size in steps of 2 until the text fits the limit, so 50 is followed by 48, then
// 46. The loop ends once the size is 2 or less, even if the text is still too large, so it cannot
// run forever.
TextFieldPtr LevelSetScreen::fittedText(const std::string& text, double size, double width, double limit,
                                        bool byWidth) {
  auto field = make<TextField>(width, limit, text, japaneseFont(), size, TEXT_COLOR, true);
  field->setHAlign("left");
  field->setVAlign("center");
  // Measured on the wrapped (height) or the single-line (width) layout.
  field->setAutoSize(byWidth ? TextFieldAutoSize::HORIZONTAL : TextFieldAutoSize::VERTICAL);
  auto measure = [&] { return byWidth ? field->textBounds().width : field->textBounds().height; };
  while (size > 2 && measure() > limit) {
    size -= 2;
    field->setFontSize(size);
  }
  // Automatic sizing served only the measuring; it is switched off before the final box is set, so
  // that the alignment works within a fixed width and height.
  field->setAutoSize(TextFieldAutoSize::NONE);
  field->setWidth(width);
  field->setHeight(byWidth ? ROW_HEIGHT : limit);
  field->setTouchable(false);
  return field;
}

void LevelSetScreen::setCaption(const std::string& text) {
  // The caption is replaced, not edited, because each text needs its own fitted size.
  if (caption_) caption_->removeFromParent(true);
  const double width = level_->upState()->width() - 200;
  caption_ = fittedText(text, CAPTION_SIZE, width, CAPTION_HEIGHT, false);
  caption_->setPosition(CAPTION_LEFT, (level_->upState()->height() - CAPTION_HEIGHT) / 2);
  level_->contents()->addChild(caption_);
}

void LevelSetScreen::activate(bool changeLook) {
  GoalSettingScreen::activate(changeLook);
  // The base class has just activated every button, so OK is taken back while no level is chosen.
  if (!isLevelSelected_) ok_->deactivate(changeLook);
}

void LevelSetScreen::onScreenStart(bool activateControls) {
  // The base version is used because isLevelSelected_ may still describe an earlier showing; it is
  // settled below.
  if (activateControls) GoalSettingScreen::activate();
  selectedLevel_.levelId = GoalSettingValues::number(SceneFirstGoalSetting::getUserSelectInfo("levelId"));
  selectedLevel_.level = GoalSettingValues::number(SceneFirstGoalSetting::getUserSelectInfo("level"));
  // An id of 0 means no level: number() also gives 0 for a missing or unreadable value.
  if (selectedLevel_.levelId == 0) {
    ok_->deactivate();
    isLevelSelected_ = false;
    selectedLevel_.name.clear();
    return setCaption(NO_LEVEL_CAPTION);
  }
  isLevelSelected_ = true;
  if (objectLevelList_.isArray())
    for (const auto& entry : objectLevelList_.arr())
      if (GoalSettingValues::number(entry["id"]) == selectedLevel_.levelId) {
        selectedLevel_.name = entry["name"].isString() ? entry["name"].asString() : entry["name"].toString();
        break;
      }
  setCaption(selectedLevel_.name);
}

void LevelSetScreen::openLevelList() {
  rows_.clear();
  if (objectLevelList_.isArray())
    for (const auto& entry : objectLevelList_.arr()) {
      auto row = make<ActivatableButtonWithProperty>(Texture::fromColor(static_cast<int>(ROW_WIDTH),
                                                                        static_cast<int>(ROW_HEIGHT), 0xFFFFFFFF));
      row->disposeTexture();
      // Each row carries its own list entry.
      row->property() = entry;
      const std::string name = entry["name"].isString() ? entry["name"].asString() : std::string();
      auto text = fittedText(name, CAPTION_SIZE, ROW_TEXT_WIDTH, ROW_TEXT_WIDTH, true);
      text->setPosition(30, 0);
      // A long name reaches past the row's picture; the whole name takes the row's touches.
      text->setTouchable(true);
      row->contents()->addChild(text);
      // The listener holds a copy of the entry, and the guard makes it do nothing once the screen
      // is disposed.
      row->setListener(makeListener(UIFactory::tapped(guard([this, entry](Event&) { rowPushed(entry); }))));
      rows_.push_back(row);
    }
  std::vector<ActivatableButtonPtr> buttons(rows_.begin(), rows_.end());
  listDialog_ = make<CommonListModalDialog>(
      buttons, "", "", Value::object({{"width", 1556}, {"height", 1000}, {"scrollWidth", 1300}, {"x", 0}, {"y", 18}}));
  // Dropping the dialog and rows here means the next opening starts from an empty list.
  listDialog_->setOnDismissed(guard([this] {
    listDialog_.reset();
    rows_.clear();
  }));
  // The lines lie on the next row's top edge: above the rows, so that they show.
  for (const auto& line : listDialog_->separators())
    if (auto parent = line->parent()) parent->addChild(line);
  listDialog_->start();
  // The rows accept presses only after the dialog has been started.
  for (auto& row : rows_) row->activate();
}

void LevelSetScreen::rowPushed(const Value& entry) {
  // Looks unchanged: the list is closing, and no second row may be taken meanwhile.
  for (auto& row : rows_) row->deactivate(false);
  selectedLevel_.levelId = GoalSettingValues::number(entry["id"]);
  selectedLevel_.level = GoalSettingValues::number(entry["objectLevel"]);
  selectedLevel_.name = entry["name"].isString() ? entry["name"].asString() : std::string();
  // Everything needed from the entry is read before the dismissal, whose callback drops the rows
  // and with them the listeners that hold it.
  setCaption(selectedLevel_.name);
  if (listDialog_) listDialog_->dismiss();
  // Only the first pick has to switch OK on; a later pick just replaces the level.
  if (!isLevelSelected_) {
    isLevelSelected_ = true;
    ok_->activate();
  }
}

// Runs for Back as well as OK, so a pick is kept either way. Without one, levelId is written as 0,
// which the next start reads as no level.
void LevelSetScreen::writeChoice() {
  SceneFirstGoalSetting::setUserSelectInfo("levelId", Value(selectedLevel_.levelId));
  SceneFirstGoalSetting::setUserSelectInfo("level", Value(selectedLevel_.level));
}

void LevelSetScreen::dispose() {
  // An open list is closed along with the screen, but not a second time if it is already closing
  // or closed.
  if (listDialog_ && !listDialog_->isDismissing() && !listDialog_->isDismissed()) listDialog_->dismiss();
  listDialog_.reset();
  rows_.clear();
  // Ends the lifetime, so a dismissal callback that arrives later does nothing.
  GoalSettingScreen::dispose();
}

}  // namespace lexoria
