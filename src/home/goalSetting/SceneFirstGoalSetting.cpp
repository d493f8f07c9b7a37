/*
 * Runs a wizard of four screens that share one static working copy of the member's selection. The
 * constructor fills that copy from the local record, createScene() builds the screens from it,
 * willEnterScene() places them and enterScene() connects their buttons and activates the first
 * one. Each Next or Back handler either slides to a neighbouring screen or ends the wizard. The
 * two finish methods compare the choice with the stored records and go straight home when nothing
 * differs. Otherwise send() posts it, and the reply leads to saveAfterSuccess() and the home, or
 * to sendFailed().
 */
#include "home/goalSetting/SceneFirstGoalSetting.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "config/LessonResults.h"
#include "home/goalSetting/GoalSettingValues.h"
#include "memberapi/LXQVApiUtils.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr std::uint32_t BACKGROUND_COLOR = 0xF3F7F9;
constexpr std::uint32_t BAND_COLOR = 0x3A8DB5;
constexpr double BAND_HEIGHT = 23;

// One copy for the whole process, made on first use. The static accessors reach it without a scene
// instance, which is how the screens read and write the choice.
Value& workingCopy() {
  static Value v = Value::object();
  return v;
}

// Result codes whose dialog only closes: the member stays on the screen whose OK was pressed.
bool onlyCloses(std::uint32_t code) {
  return code == 500 || code == 501 || code == 502 || code == 504 || code == 505 || code == 1000;
}

void gotoHome(const char* home) {
  StoryBoard::gotoScene(Value(home), Value::object({{"params", Value::object()}}));
}

}  // namespace

std::shared_ptr<SceneFirstGoalSetting> SceneFirstGoalSetting::create() {
  return SceneContents::makeScene<SceneFirstGoalSetting>();
}

// Registers the factory under the same name that className() returns, so a lookup by that name
// yields this scene.
void SceneFirstGoalSetting::registerClass() {
  ClassRegistry::instance().add(SceneNames::FIRST_GOAL_SETTING,
                                [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneFirstGoalSetting::className() const { return SceneNames::FIRST_GOAL_SETTING; }

Value SceneFirstGoalSetting::getUserSelectInfo(const std::string& key) {
  const Value& v = workingCopy();
  // A copy that is not an object gives an empty Value for every key, so callers need no check of
  // their own.
  return v.isObject() ? v[key] : Value();
}

void SceneFirstGoalSetting::setUserSelectInfo(const std::string& key, const Value& value) {
  // getUserSelectInfoObject() hands out a mutable reference, so the copy may have been replaced by
  // something that is not an object. It is made one again before a key is set.
  if (!workingCopy().isObject()) workingCopy() = Value::object();
  workingCopy().set(key, value);
}

Value& SceneFirstGoalSetting::getUserSelectInfoObject() { return workingCopy(); }

// Each new scene overwrites the shared copy, so choices left by an earlier wizard that never sent
// them do not carry over. This must happen before createScene(), because ModeSelectScreen reads
// its stored mode while it is being built.
SceneFirstGoalSetting::SceneFirstGoalSetting() {
  apiClient_ = &LXQVServerAPIClient::getInstance();
  // Without the login's record the wizard starts from an empty selection.
  Value stored = LessonResults::getUserSelectInfo(GoalSettingValues::memberId());
  workingCopy() = stored.isObject() ? stored : Value::object();
}

Value SceneFirstGoalSetting::requiredAssetsList() const {
  Value images = Value::array();
  // Each base name stands for a texture and its XML description, so three bases give six
  // resources.
  for (const char* base : {"images/qv_pela/QV_APP_N111_N112/QV_APP_N111_112", "images/qv_pela/QV_APP_N501_N512/QV_APP_N501_512",
                           "images/qv_pela/QV_APP_N116_N117/QV_APP_N116_117"}) {
    images.push(Value(std::string(base) + ".atf"));
    images.push(Value(std::string(base) + ".xml"));
  }
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", images}})});
}

Value SceneFirstGoalSetting::getSceneSprites() {
  return Value::array(
      {Value::object({{"id", "background"},
                      {"width", ApplicationView::kLogicalWidth},
                      {"height", ApplicationView::kLogicalHeight},
                      {"color", BACKGROUND_COLOR}}),
       Value::object(
           {{"id", "topBand"}, {"width", ApplicationView::kLogicalWidth}, {"height", BAND_HEIGHT}, {"color", BAND_COLOR}})});
}

// The screens exist from here until destroyScene(). The methods that use screen(s) without a null
// check rely on that.
void SceneFirstGoalSetting::createScene(Event& e) {
  SceneContents::createScene(e);
  followScreen_ = FollowScreen::create();
  levelSetScreen_ = LevelSetScreen::create();
  modeSelectScreen_ = ModeSelectScreen::create();
  contentsSelectScreen_ = ContentsSelectScreen::create();
  for (Screen s : {Screen::Follow, Screen::Level, Screen::Mode, Screen::Contents})
    addChild(screen(s)->self());
  // The header bar stays above the screens; the wizard cannot pause.
  if (headerBar()) addChild(headerBar());
  setIsPausable(false);
}

GoalSettingScreen* SceneFirstGoalSetting::screen(Screen s) const {
  switch (s) {
    case Screen::Follow: return followScreen_.get();
    case Screen::Level: return levelSetScreen_.get();
    case Screen::Mode: return modeSelectScreen_.get();
    default: return contentsSelectScreen_.get();
  }
}

// Where a screen stands before its turn: the introduction is already in view at 0, the others
// start at the right edge of the full view. The full view can differ from the logical width, which
// serves only when there is no view.
double SceneFirstGoalSetting::waitingX(Screen s) const {
  if (s == Screen::Follow) return 0;
  const auto& view = ApplicationView::view();
  return view ? view->fullRight() : ApplicationView::kLogicalWidth;
}

// Where a screen stands after its turn: one logical width left of the visible left edge. With
// fullLeft at -50, x is -50 minus the width, so the right side of the screen ends exactly at that
// edge.
double SceneFirstGoalSetting::passedX() const {
  const auto& view = ApplicationView::view();
  return (view ? view->fullLeft() : 0) - ApplicationView::kLogicalWidth;
}

void SceneFirstGoalSetting::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  // The visit begins before enterScene() binds the button handlers through it, and didExitScene()
  // ends it.
  visit_.begin();
  sending_ = false;
  Util::disableSleep();
  for (Screen s : {Screen::Follow, Screen::Level, Screen::Mode, Screen::Contents}) {
    // Every screen is put back in its waiting place and switched off, so a repeated entry does not
    // inherit positions from the last run.
    screen(s)->setPosition(waitingX(s), 0);
    screen(s)->deactivate();
  }
  const Value& params = sceneParameter;
  // A missing parameter or one that is not a number counts as no skip, and the wizard then starts
  // with the introduction.
  skip_ = params.isObject() && params["skipFlg"].isNumber() && params["skipFlg"].asNumber() == SKIP_FLG_ON;
  // The source is honoured only together with the skip flag, since only then can Back on the level
  // screen leave the wizard.
  transitionSource_ = skip_ && params["transitionSource"].isNumber() && params["transitionSource"].asNumber() == SCENE_ST_APP_TOP
                          ? SCENE_ST_APP_TOP
                          : SCENE_APP_TOP;
  current_ = Screen::Follow;
  if (skip_) {
    // With the skip, the introduction is placed as if already passed and the level screen takes
    // its place. It is started with false so that its controls stay off until enterScene()
    // activates them.
    followScreen_->setX(passedX());
    levelSetScreen_->setX(0);
    current_ = Screen::Level;
    levelSetScreen_->onScreenStart(false);
  }
}

void SceneFirstGoalSetting::enterScene(Event&) {
  connectScreens();
  if (skip_) levelSetScreen_->activate();
  else followScreen_->activate();
}

void SceneFirstGoalSetting::connectScreens() {
  // Turns a member function into a screen slot bound to the current visit, so the handlers are
  // connected anew on each entry.
  auto on = [this](void (SceneFirstGoalSetting::*m)()) -> GoalSettingScreen::Slot { return visit_.bind(this, m); };
  followScreen_->onNextButtonPushed = on(&SceneFirstGoalSetting::followNext);
  levelSetScreen_->onNextButtonPushed = on(&SceneFirstGoalSetting::levelNext);
  levelSetScreen_->onSceneBackButtonPushed = on(&SceneFirstGoalSetting::levelBack);
  modeSelectScreen_->onNextButtonPushed = on(&SceneFirstGoalSetting::modeChosen);
  modeSelectScreen_->onSceneBackButtonPushed = on(&SceneFirstGoalSetting::modeBack);
  contentsSelectScreen_->onNextButtonPushed = on(&SceneFirstGoalSetting::finishWithMode2);
  contentsSelectScreen_->onSceneBackButtonPushed = on(&SceneFirstGoalSetting::contentsBack);
}

void SceneFirstGoalSetting::followNext() { forward(Screen::Follow, Screen::Level); }
void SceneFirstGoalSetting::levelNext() { forward(Screen::Level, Screen::Mode); }
void SceneFirstGoalSetting::levelBack() {
  // With the skip the introduction was never shown, so Back returns to the home the member came
  // from.
  if (skip_) return leaveToHome();
  back(Screen::Level, Screen::Follow);
}
void SceneFirstGoalSetting::modeBack() { back(Screen::Mode, Screen::Level); }
void SceneFirstGoalSetting::contentsBack() { back(Screen::Contents, Screen::Mode); }

void SceneFirstGoalSetting::leaveToHome() {
  StoryBoard::gotoScene(Value(transitionSource_ == SCENE_ST_APP_TOP ? SceneNames::SHORT_TERM_APP_TOP : SceneNames::APP_TOP));
}

// Moves both screens at the same linear pace to keep them side by side. The incoming one must be
// placed at inX before its tween starts, or it would slide from wherever it was last left.
void SceneFirstGoalSetting::slide(Screen out, double outX, Screen in, double inX) {
  auto* a = screen(out);
  auto* b = screen(in);
  b->setX(inX);
  tween(a->self(), SLIDE_TIME, {.x = outX, .transition = "linear"});
  tween(b->self(), SLIDE_TIME, {.x = 0, .transition = "linear"});
  // current_ changes at the start of the slide, not at its end. sendFailed() reads it to find the
  // screen to activate again.
  current_ = in;
  // The screen coming in works while it slides.
  startScreen(in);
}

// Forward moves everything left: the old screen to the passed place, the new one in from its
// waiting place.
void SceneFirstGoalSetting::forward(Screen from, Screen to) { slide(from, passedX(), to, waitingX(to)); }

// The mirror of forward(): the old screen returns to its own waiting place on the right and the
// earlier one comes back from the left. The introduction therefore also enters from passedX(), not
// from its waiting place at 0.
void SceneFirstGoalSetting::back(Screen from, Screen to) { slide(from, waitingX(from), to, passedX()); }

// Called by slide() only. The first screen of a visit is instead activated by enterScene().
void SceneFirstGoalSetting::startScreen(Screen s) {
  switch (s) {
    case Screen::Follow: return followScreen_->onScreenStart();
    case Screen::Level: return levelSetScreen_->onScreenStart(true);
    case Screen::Mode: return modeSelectScreen_->onScreenStart();
    case Screen::Contents: return contentsSelectScreen_->onScreenStart();
  }
}

// Mode 1 is complete here and finishes at once, while mode 2 still needs its contents. No choice
// counts as 0 and ends in the error dialog, as does any other id.
void SceneFirstGoalSetting::modeChosen() {
  const auto& chosen = modeSelectScreen_->selectModeId();
  const std::uint32_t mode = chosen ? GoalSettingValues::number(Value(*chosen)) : 0;
  if (mode == MODE_ID_NORMAL) return finishWithMode1();
  if (mode == MODE_ID_CAPTURE) return forward(Screen::Mode, Screen::Contents);
  GlobalErrorHandler::commonErrorDialog(MODE_ERROR);
}

void SceneFirstGoalSetting::finishWithMode1() {
  const Value stored = LessonResults::getUserSelectInfo(GoalSettingValues::memberId());
  const std::uint32_t levelId = GoalSettingValues::number(getUserSelectInfo("levelId"));
  const auto storedMode = GoalSettingValues::optionalNumber(stored["selectedModeId"]);
  // Both level and mode must match the record to spare the request. With level 5 and mode 1
  // stored, choosing level 5 again goes straight home, while level 6 is sent.
  if (stored.isObject() && GoalSettingValues::number(stored["levelId"]) == levelId && storedMode == MODE_ID_NORMAL)
    return gotoHome(SceneNames::APP_TOP);
  // No flags are passed, which saveAfterSuccess() takes as the sign to leave the contents record
  // alone.
  send(MODE_ID_NORMAL, std::nullopt, SceneNames::APP_TOP);
}

void SceneFirstGoalSetting::finishWithMode2() {
  const Value stored = LessonResults::getUserSelectInfo(GoalSettingValues::memberId());
  const Value storedContents = LessonResults::getUserSelectContentsInfo(GoalSettingValues::memberId());
  const std::uint32_t levelId = GoalSettingValues::number(getUserSelectInfo("levelId"));
  const auto mode = GoalSettingValues::optionalNumber(getUserSelectInfo("selectedModeId"));
  ContentFlgs flags = contentsSelectScreen_->contentsFlg();
  // The level and mode are compared first, then each content flag. A single difference is enough,
  // because the loop only ever sets changed to true.
  bool changed = !stored.isObject() || GoalSettingValues::optionalNumber(stored["selectedModeId"]) != mode ||
                 GoalSettingValues::number(stored["levelId"]) != levelId;
  // Content ids count from 1 and the key array from 0, so id 1 is read under FLG_ARRAY[0].
  for (std::uint32_t id = 1; id <= ContentsSelectScreen::FLG_ARRAY.size(); ++id) {
    const Value& flag = storedContents.isObject() ? storedContents[ContentsSelectScreen::FLG_ARRAY[id - 1]] : Value();
    if (GoalSettingValues::number(flag) != ContentsSelectScreen::flagOf(flags, id)) changed = true;
  }
  if (!changed) return gotoHome(SceneNames::SHORT_TERM_APP_TOP);
  send(mode.value_or(0), flags, SceneNames::SHORT_TERM_APP_TOP);
}

// The reply comes back later, so the callback holds its own copy of the flags. It keeps home only
// as a pointer, so callers must pass text that outlives the request, as the SceneNames constants
// do.
void SceneFirstGoalSetting::send(std::uint32_t modeId, const std::optional<ContentFlgs>& flags, const char* home) {
  sending_ = true;
  const std::uint32_t levelId = GoalSettingValues::number(getUserSelectInfo("levelId"));
  apiClient_->postObjectConfig(levelId, modeId, flags,
                               visit_.guard(
                                   [this, flags, home](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                                                       const LXQVServerAPIClient::Text& errorCode) {
                                     // Cleared before either outcome is handled, so isSending() is
                                     // already false when the dialog or the next scene appears.
                                     sending_ = false;
                                     if (!ok) return sendFailed(code, message, errorCode);
                                     saveAfterSuccess(flags);
                                     gotoHome(home);
                                   },
                                   weak_from_this()));
}

void SceneFirstGoalSetting::saveAfterSuccess(const std::optional<ContentFlgs>& flags) {
  const auto id = GoalSettingValues::memberId();
  // The whole working copy is stored, not just level and mode. It then equals the record, so
  // finishing again with the same choice sends nothing.
  LessonResults::saveUserSelectInfo(id, workingCopy());
  // The course follows from the chosen level, looked up in the level list kept in the working
  // copy.
  const std::uint32_t course = LXQVApiUtils::getCourseFromLevel(getUserSelectInfo("objectLevelList"),
                                                                GoalSettingValues::number(getUserSelectInfo("levelId")));
  const Value current = LessonResults::getCurrentCourseInfo(id);
  const bool has = current.isObject();
  // Only the course changes: year and month are carried over from the current record, or set to 0
  // when there is none.
  LessonResults::updateCurrentCourseInfo(id, course, has ? GoalSettingValues::number(current["year"]) : 0,
                                         has ? GoalSettingValues::number(current["month"]) : 0);
  if (!flags) return;  // mode 1 leaves the contents record as it was
  Value contents = LessonResults::getUserSelectContentsInfo(id);
  // The flags are set in the existing record, so other keys in it survive. Without a record a new
  // one is started.
  if (!contents.isObject()) contents = Value::object();
  ContentFlgs f = *flags;
  for (std::uint32_t c = 1; c <= ContentsSelectScreen::FLG_ARRAY.size(); ++c)
    contents.set(ContentsSelectScreen::FLG_ARRAY[c - 1], Value(ContentsSelectScreen::flagOf(f, c)));
  LessonResults::saveUserSelectContentsInfo(id, contents);
}

void SceneFirstGoalSetting::sendFailed(std::uint32_t resultCode, const LXQVServerAPIClient::Text& message,
                                       const LXQVServerAPIClient::Text& errorCode) {
  // Nothing is saved: the records keep their contents and the working copy the member's choice.
  Util::enableSleep();
  // An error code takes precedence over the result code and ends the handling here, without the
  // activation below.
  if (errorCode && !errorCode->empty()) return GlobalErrorHandler::commonErrorDialog(*errorCode);
  if (resultCode != 0) LXQVApiUtils::showErrorModalDialog(resultCode, message, std::string(SceneNames::LOGIN));
  // Where the dialog only closes, the member goes on from the screen whose OK was pressed.
  if (resultCode == 0 || onlyCloses(resultCode)) {
    // Two cases suffice, because only the mode and contents screens lead to send().
    if (current_ == Screen::Contents) contentsSelectScreen_->activate();
    else modeSelectScreen_->activate();
  }
}

void SceneFirstGoalSetting::didExitScene(Event& e) {
  visit_.end();
  SceneContents::didExitScene(e);
}

void SceneFirstGoalSetting::destroyScene(Event& e) {
  // The screens leave the display tree before the pointers are reset, because screen(s) looks them
  // up through those pointers. A null one is skipped, as when no screens were created.
  for (Screen s : {Screen::Follow, Screen::Level, Screen::Mode, Screen::Contents})
    if (auto* sc = screen(s)) sc->removeFromParent(true);
  followScreen_.reset();
  levelSetScreen_.reset();
  modeSelectScreen_.reset();
  contentsSelectScreen_.reset();
  SceneContents::destroyScene(e);
}

}  // namespace lexoria
