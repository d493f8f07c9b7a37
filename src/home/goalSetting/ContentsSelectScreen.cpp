/*
 * Builds one check box with its label for each usable entry of the member's stored contents list,
 * then keeps boxes, labels and the OK button in step with the selection rules. build() creates the
 * controls once; onScreenStart() fills in the texts and restores the ticks from contentsInfo_. A
 * changed box goes through boxChanged() into contentsFlgs_, while Back writes the boxes into
 * contentsInfo_ for the next start. Whether the speaking boxes can be used depends on the level in
 * the wizard's working copy, so the level has to be there before the screen is started or
 * activated.
 */
#include "home/goalSetting/ContentsSelectScreen.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "config/LessonResults.h"
#include "home/goalSetting/ContentsExplanationDialog.h"
#include "home/goalSetting/GoalSettingValues.h"
#include "home/goalSetting/SceneFirstGoalSetting.h"
#include "memberapi/LXQVApiUtils.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/textures/Texture.h"
#include "shell/GlobalErrorHandler.h"

namespace lexoria {

using namespace platform;

namespace {

// Positions are in view units. Rows lie ROW_GAP apart, so the four rows of a column are centred at
// 370, 463.5, 557 and 650.5. A left label ends at 420 + 70 + 740 = 1230, short of the right boxes'
// centre at 1290.
constexpr double FIRST_ROW_Y = 370;
constexpr double LEFT_BOX_X = 420;
constexpr double RIGHT_BOX_X = 1290;
constexpr double LABEL_GAP = 70;
constexpr double LABEL_HEIGHT = 117;
constexpr double LEFT_LABEL_WIDTH = 740;
constexpr double RIGHT_LABEL_WIDTH = 686;
constexpr int ROWS_PER_COLUMN = 4;
constexpr std::uint32_t TEXT_COLOR = 0x2E3A4B;
constexpr std::uint32_t BOX_EDGE_COLOR = 0x3A8DB5;

}  // namespace

std::shared_ptr<ContentsSelectScreen> ContentsSelectScreen::create() {
  auto s = make<ContentsSelectScreen>();
  s->build();
  return s;
}

// Returns a reference, so that a caller can write the flag in place. Every id without a case of
// its own ends at grammerFlg, so an id outside 1 to 7 must be kept out beforehand, as build()
// does.
std::uint32_t& ContentsSelectScreen::flagOf(ContentFlgs& flags, std::uint32_t contentTypeId) {
  switch (contentTypeId) {
    case CONTENTS_ID_LISTENING: return flags.listeningFlg;
    case CONTENTS_ID_SPEAKING_EIKEN: return flags.speakingEikenFlg;
    case CONTENTS_ID_SPEAKING_PLIX: return flags.speakingPlixFlg;
    case CONTENTS_ID_READING: return flags.readingFlg;
    case CONTENTS_ID_WRITING: return flags.writingFlg;
    case CONTENTS_ID_VOCABULARY: return flags.vocabularyFlg;
    default: return flags.grammerFlg;
  }
}

void ContentsSelectScreen::build() {
  Value stored = LessonResults::getUserSelectContentsInfo(GoalSettingValues::memberId());
  // With no usable record an empty object takes its place: the screen then has no boxes, and Back
  // can still set flags on it.
  contentsInfo_ = stored.isObject() ? stored : Value::object();

  const double cx = ApplicationView::kLogicalWidth / 2.0;
  addPicture("text_n117", cx, 200);
  // The check picture sets the size of the blank square and of the frame, so both states of a box
  // cover the same area.
  const TexturePtr on = AssetLookup::getTexture("check");
  const int w = static_cast<int>(on->width()), h = static_cast<int>(on->height());
  const Value& list = contentsInfo_["contentsList"];
  const std::string font = japaneseFont();
  if (list.isArray())
    for (std::size_t p = 0; p < list.arr().size(); ++p) {
      const Value& item = list.arr()[p];
      const std::uint32_t id = GoalSettingValues::number(item["contentTypeId"]);
      // Ids index FLG_ARRAY as id - 1, so only 1 to 7 may become entries. For a repeated id the
      // first entry wins, which keeps the lookup by id unambiguous.
      if (id < 1 || id > FLG_ARRAY.size() || entry(id)) continue;  // outside what the screen handles
      const bool left = p < static_cast<std::size_t>(ROWS_PER_COLUMN);
      // The place follows the position in the list, not the id: position 5 goes to the right
      // column, row 5 - 4 = 1, at y 463.5.
      const double row = static_cast<double>(left ? p : p - ROWS_PER_COLUMN);
      const double boxX = left ? LEFT_BOX_X : RIGHT_BOX_X;
      const double y = FIRST_ROW_Y + row * ROW_GAP;
      // A frame around the blank square, so that an empty box shows on the light background.
      auto edge = make<Quad>(w + 8, h + 8, BOX_EDGE_COLOR);
      // The frame is placed by its top left corner but the box by its centre, hence half the size
      // plus 4, which leaves a rim of 4 on each side.
      edge->setPosition(boxX - w / 2.0 - 4, y - h / 2.0 - 4);
      edge->setTouchable(false);
      addChild(edge);
      auto box = make<ActivatableToggleButton>(Texture::fromColor(w, h, 0xFFFFFFFF), on, "", nullptr, nullptr, true);
      Util::setPivot(*box, Value("center"), Value("center"));
      box->setPosition(boxX, y);
      box->setScaleWhenDown(1);
      box->setChangeListener([this, id](Event&) { boxChanged(id); });
      addChild(box);
      auto label = UIFactory::label("",
                                    {.size = FONT_SIZE, .color = TEXT_COLOR, .bold = true, .hAlign = "left",
                                     .vAlign = "center", .font = font.c_str()},
                                    {left ? LEFT_LABEL_WIDTH : RIGHT_LABEL_WIDTH, LABEL_HEIGHT}, Fit::Clip);
      label->setPosition(boxX + LABEL_GAP, y - LABEL_HEIGHT / 2);
      label->setAlpha(INACTIVE_LABEL_ALPHA);
      addChild(label);
      entries_.push_back({id, box, label});
    }
  you_ = addButton("btn_you", cx, 850, [] { ContentsExplanationDialog::create()->start(); });
  back_ = addButton("btn_back_n114", cx - 270, 1060, [this] {
    // Inactive before the slot runs, so that a second press cannot leave the screen twice.
    deactivate();
    // The boxes as they are, for the next time the screen is brought in during this visit.
    for (const auto& e : entries_)
      contentsInfo_.set(FLG_ARRAY[e.contentTypeId - 1], Value(e.box->isSelected() ? 1 : 0));
    callSlot(onSceneBackButtonPushed);
  });
  // writeChoice() is not overridden here, so pushNext() stores nothing itself; the choice is
  // available from contentsFlg().
  ok_ = addButton("btn_OK", cx + 270, 1060, [this] { pushNext(); });
}

const ContentsSelectScreen::Entry* ContentsSelectScreen::entry(std::uint32_t contentTypeId) const {
  for (const auto& e : entries_)
    if (e.contentTypeId == contentTypeId) return &e;
  return nullptr;
}

ActivatableToggleButtonPtr ContentsSelectScreen::box(std::uint32_t contentTypeId) const {
  const Entry* e = entry(contentTypeId);
  return e ? e->box : nullptr;
}

TextFieldPtr ContentsSelectScreen::label(std::uint32_t contentTypeId) const {
  const Entry* e = entry(contentTypeId);
  return e ? e->label : nullptr;
}

bool ContentsSelectScreen::isSelected(std::uint32_t contentTypeId) const {
  const Entry* e = entry(contentTypeId);
  return e && e->box->isSelected();
}

bool ContentsSelectScreen::anySelected() const {
  for (const auto& e : entries_)
    if (e.box->isSelected()) return true;
  return false;
}

// An id the server did not offer has no entry and is ignored, so callers need not check for it.
void ContentsSelectScreen::setSelected(std::uint32_t contentTypeId, bool selected) {
  if (const Entry* e = entry(contentTypeId)) e->box->setIsSelected(selected);
}

// Box and label change together: the label fades with its box even when changeLook is false, since
// that argument reaches only the box.
void ContentsSelectScreen::setBoxActive(std::uint32_t contentTypeId, bool active, bool changeLook) {
  const Entry* e = entry(contentTypeId);
  if (!e) return;
  if (active) e->box->activate(changeLook);
  else e->box->deactivate(changeLook);
  e->label->setAlpha(active ? 1 : INACTIVE_LABEL_ALPHA);
}

// The id must be 1 to 7, as it indexes the array unchecked. A missing or unreadable flag counts as
// 0.
std::uint32_t ContentsSelectScreen::storedFlag(std::uint32_t contentTypeId) const {
  return GoalSettingValues::number(contentsInfo_[FLG_ARRAY[contentTypeId - 1]]);
}

// Worked out anew on each call, so a level changed on another screen takes effect at the next
// start or activation.
std::uint32_t ContentsSelectScreen::course() const {
  return LXQVApiUtils::getCourseFromLevel(SceneFirstGoalSetting::getUserSelectInfo("objectLevelList"),
                                          GoalSettingValues::number(SceneFirstGoalSetting::getUserSelectInfo("levelId")));
}

void ContentsSelectScreen::boxChanged(std::uint32_t contentTypeId) {
  const bool selected = isSelected(contentTypeId);
  flagOf(contentsFlgs_, contentTypeId) = selected ? 1 : 0;
  // The two speaking contents exclude each other: ticking one makes the other inactive, and
  // clearing it makes the other available again.
  if (contentTypeId == CONTENTS_ID_SPEAKING_EIKEN) setBoxActive(CONTENTS_ID_SPEAKING_PLIX, !selected);
  if (contentTypeId == CONTENTS_ID_SPEAKING_PLIX) setBoxActive(CONTENTS_ID_SPEAKING_EIKEN, !selected);
  if (anySelected()) ok_->activate();
  else ok_->deactivate();
}

void ContentsSelectScreen::onScreenStart() {
  // Calls the base version on purpose: this class's activate() would judge OK and the speaking
  // boxes by ticks left from an earlier showing, which are only replaced further down.
  GoalSettingScreen::activate();
  for (const auto& e : entries_) setBoxActive(e.contentTypeId, true);
  const Value& list = contentsInfo_["contentsList"];
  if (list.isArray())
    for (std::size_t p = 0; p < list.arr().size() && p < entries_.size(); ++p) {
      const Value& name = list.arr()[p]["contentName"];
      entries_[p].label->setText(name.isString() ? name.asString() : std::string());
    }

  // Cleared before restoring, so that a tick from an earlier showing cannot survive when its
  // stored flag is 0.
  for (const auto& e : entries_) e.box->setIsSelected(false);
  const std::uint32_t courseId = course();
  std::uint32_t count = 0;
  const std::uint32_t n = static_cast<std::uint32_t>(list.isArray() ? list.arr().size() : 0);
  for (std::uint32_t id = 1; id <= n && id <= FLG_ARRAY.size(); ++id) {
    if (id == CONTENTS_ID_SPEAKING_PLIX) continue;  // handled with the Eiken-style content
    if (id != CONTENTS_ID_SPEAKING_EIKEN) {
      const std::uint32_t flag = storedFlag(id);
      if (flag == 1) setSelected(id, true);
      count += flag;
      continue;
    }
    const std::uint32_t eiken = storedFlag(CONTENTS_ID_SPEAKING_EIKEN);
    const std::uint32_t plix = storedFlag(CONTENTS_ID_SPEAKING_PLIX);
    // The course decides whether stored speaking flags count at all. With course 2 and only
    // speakingEikenFlg set, neither box is ticked, count stays 0 and OK is inactive; with course 3
    // the same record ticks the box and gives count 1.
    if (speakingCourse(courseId)) {
      // A record with both flags set breaks the exclusion and gives no way to choose between them,
      // so it is reported and restoring stops here.
      if (eiken == 1 && plix == 1) {
        GlobalErrorHandler::commonErrorDialog(BOTH_SPEAKING_ERROR);
        return;
      }
      if (eiken == 1) {
        setSelected(CONTENTS_ID_SPEAKING_EIKEN, true);
        setBoxActive(CONTENTS_ID_SPEAKING_PLIX, false);
      } else if (plix == 1) {
        setBoxActive(CONTENTS_ID_SPEAKING_EIKEN, false);
        setSelected(CONTENTS_ID_SPEAKING_PLIX, true);
      }
      count += eiken + plix;
    } else {
      setSelected(CONTENTS_ID_SPEAKING_EIKEN, false);
      setSelected(CONTENTS_ID_SPEAKING_PLIX, false);
      setBoxActive(CONTENTS_ID_SPEAKING_EIKEN, false);
      setBoxActive(CONTENTS_ID_SPEAKING_PLIX, false);
    }
  }
  if (count > 0) ok_->activate();
  else ok_->deactivate();
}

// The base class knows only its own buttons, so the boxes are handled here. The rules are applied
// again from the current ticks, because a plain reactivation would open both speaking boxes and OK
// regardless of the selection.
void ContentsSelectScreen::activate(bool changeLook) {
  GoalSettingScreen::activate(changeLook);
  const bool speaking = speakingCourse(course());
  for (const auto& e : entries_) {
    bool active = true;
    if (e.contentTypeId == CONTENTS_ID_SPEAKING_EIKEN)
      active = speaking && !isSelected(CONTENTS_ID_SPEAKING_PLIX);
    else if (e.contentTypeId == CONTENTS_ID_SPEAKING_PLIX)
      active = speaking && !isSelected(CONTENTS_ID_SPEAKING_EIKEN);
    setBoxActive(e.contentTypeId, active, changeLook);
  }
  if (!anySelected()) ok_->deactivate(changeLook);
}

// Ticks are not touched, so activate() can derive the same state from them afterwards.
void ContentsSelectScreen::deactivate(bool changeLook) {
  GoalSettingScreen::deactivate(changeLook);
  for (const auto& e : entries_) setBoxActive(e.contentTypeId, false, changeLook);
}

// With the entries gone first, a later lookup by id gives null or false instead of a disposed
// control.
void ContentsSelectScreen::dispose() {
  entries_.clear();
  GoalSettingScreen::dispose();
}

}  // namespace lexoria
