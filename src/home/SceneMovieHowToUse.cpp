/*
 * Plays the how-to-use movie scaled to the stage and puts a start button in its place when it ends
 * or cannot be played. enterScene calls showMovie, whose callbacks lead to showStartButton; the
 * tap on the button then records the tutorial and opens the goal setting. isPaused_ is shared
 * between the header bar's pause handler and the movie's start callback, so a movie that becomes
 * ready during a pause does not begin to play. Leaving the scene takes down the player, the
 * foreground listener and the pause handler.
 */
#include "home/SceneMovieHowToUse.h"

#include <algorithm>
#include <exception>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<SceneMovieHowToUse> SceneMovieHowToUse::create() {
  return SceneContents::makeScene<SceneMovieHowToUse>();
}

void SceneMovieHowToUse::registerClass() {
  ClassRegistry::instance().add(SceneNames::MOVIE_HOW_TO_USE,
                                [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneMovieHowToUse::className() const { return SceneNames::MOVIE_HOW_TO_USE; }

SceneMovieHowToUse::SceneMovieHowToUse() {
  apiClient_ = &LXQVServerAPIClient::getInstance();
}

Value SceneMovieHowToUse::requiredAssetsList() const {
  // No scale factor: the movie itself is fetched into the content cache before the scene is made.
  return Value::array({Value::object({{"resources", Value::array({Value(MOVIE_PATH), Value(START_BUTTON_PATH)})}})});
}

Value SceneMovieHowToUse::getSceneSprites() {
  // The start button, in the middle of the stage, shows once the movie is over.
  return toPlan({{.id = "startBtn",
                  .button = UIFactory::tapped(bind(&SceneMovieHowToUse::startButtonPushed)),
                  .name = "start_btn",
                  .pivotX = Value("center"),
                  .pivotY = Value("center"),
                  .start = PlanState{.x = ApplicationView::kLogicalWidth / 2.0,
                                     .y = ApplicationView::kLogicalHeight / 2.0,
                                     .visible = false}}});
}

// Gives null when there is no stage carpenter or when the object found under the id is not an
// ActivatableButton, so callers test the result.
ActivatableButtonPtr SceneMovieHowToUse::startBtn() const {
  return stageCarpenter ? std::dynamic_pointer_cast<ActivatableButton>(stageCarpenter->getById("startBtn")) : nullptr;
}

void SceneMovieHowToUse::createScene(Event& e) { SceneContents::createScene(e); }

void SceneMovieHowToUse::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  isPaused_ = false;
  // Active but invisible until the movie is over, so it cannot be tapped before.
  if (auto b = startBtn()) b->activate();
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(headerBar())) {
    bar->hide(false);
    // Stays set on the header bar until didExitScene clears it.
    bar->setCustomPauseButtonHandler(bind(&SceneMovieHowToUse::customPauseButtonHandler));
  }
}

void SceneMovieHowToUse::enterScene(Event&) { showMovie(MOVIE_PATH); }

void SceneMovieHowToUse::showMovie(const std::string& path) {
  auto onStarted = guard([this] {
    // The player may already have been taken down, or not yet be stored in the member, when this
    // callback runs.
    if (!moviePlayers_) return;
    // Fits a second time because the movie's real size may not be known before playback is ready.
    fitMovie();
    if (!isPaused_) moviePlayers_->play();
  });
  // Both the finish and the final callback end in showStartButton; the later one finds the button
  // visible and does nothing.
  auto onFinished = bind(&SceneMovieHowToUse::showStartButton);
  // Also after a playback error: the member must never be left without the start button.
  auto onFinally = [shown = bind(&SceneMovieHowToUse::showStartButton)]() mutable {
    trace("[SceneMovieHowToUse] movie final callback");
    shown();
  };
  try {
    moviePlayers_ = NativeMoviePlayer::create(path, false, onStarted, {}, onFinished, onFinally);
  } catch (const std::exception& ex) {
    trace(std::string("[SceneMovieHowToUse] ") + ex.what());
    moviePlayers_.reset();
    // If the player cannot be made, none of its callbacks can be relied on, so the button is shown
    // at once.
    showStartButton();
    return;
  }
  // Scaled before it is added, so it does not appear at its raw size first.
  fitMovie();
  addChild(moviePlayers_);
}

void SceneMovieHowToUse::fitMovie() {
  if (!moviePlayers_) return;
  // The box takes the movie's own size, so that fitting keeps its proportions.
  if (const auto& stream = moviePlayers_->stream(); stream && stream->videoWidth() > 0 && stream->videoHeight() > 0) {
    moviePlayers_->setWidth(stream->videoWidth());
    moviePlayers_->setHeight(stream->videoHeight());
  }
  const double w = moviePlayers_->width(), h = moviePlayers_->height();
  // Without a size there is nothing to scale by, and the divisions below would be by zero.
  if (w <= 0 || h <= 0) return;
  const double viewW = ApplicationView::kLogicalWidth, viewH = ApplicationView::kLogicalHeight;
  // The smaller ratio keeps the whole picture inside the view. For a view of 2000 by 1000 and a
  // movie of 1000 by 800, the ratios are 2 and 1.25; 1.25 gives 1250 by 1000, and centring puts it
  // at x = 375, y = 0.
  const double scale = std::min(viewW / w, viewH / h);
  moviePlayers_->setScaleX(scale);
  moviePlayers_->setScaleY(scale);
  moviePlayers_->setPosition((viewW - w * scale) / 2, (viewH - h * scale) / 2);
}

void SceneMovieHowToUse::hideMovie() {
  if (!moviePlayers_) return;
  // The member is emptied before stop() is called, so if stopping sets off a callback, that
  // callback finds no player and cannot take it down twice.
  auto player = std::move(moviePlayers_);
  moviePlayers_.reset();
  player->stop();
  player->removeFromParent(true);
}

// Can be called repeatedly: a visible button means the change was already made. The movie goes
// first so that it does not cover the button, and it is removed even when there is no button.
void SceneMovieHowToUse::showStartButton() {
  auto b = startBtn();
  if (b && b->visible()) return;
  hideMovie();
  if (b) b->setVisible(true);
}

void SceneMovieHowToUse::startButtonPushed() {
  auto b = startBtn();
  // The button is deactivated right after this test, so a second tap cannot save the tutorial or
  // change the scene again.
  if (!b || !b->isActive()) return;
  b->deactivate(false);
  // The conditional yields a temporary string, and binding it to a const reference keeps it alive
  // to the end of the method.
  const std::string& id = apiClient_ ? apiClient_->unique_id() : std::string();
  // An empty member id is stored as no id at all, not as an empty key.
  LessonResults::saveTutorial(id.empty() ? std::nullopt : std::optional<std::string>(id), TUTORIAL_NAME);
  StoryBoard::gotoScene(Value(SceneNames::FIRST_GOAL_SETTING),
                        Value::object({{"params", Value::object({{"skipFlg", 0}})}}));
}

void SceneMovieHowToUse::customPauseButtonHandler() {
  // One foreground listener per pause: a second push while paused changes nothing.
  if (isPaused_) return;
  isPaused_ = true;
  dispatchEventWith(PAUSE_PAUSED);
  foregroundListener_ = makeListener(guard([this](Event&) {
    // The pause may have ended in the meantime, since didExitScene clears the flag too.
    if (!isPaused_) return;
    isPaused_ = false;
    // Removed before the resumed event goes out, so a handler that pauses again can register a
    // fresh listener.
    stopListeningForForeground();
    dispatchEventWith(PAUSE_RESUMED);
  }));
  if (auto* fw = ContentsFWWrapper::instance()) fw->addEnterForegroundEventListener(foregroundListener_);
}

// Does nothing without a listener, so both the resume path and didExitScene may call it.
void SceneMovieHowToUse::stopListeningForForeground() {
  if (!foregroundListener_) return;
  if (auto* fw = ContentsFWWrapper::instance()) fw->removeEnterForegroundEventListener(foregroundListener_);
  foregroundListener_.reset();
}

void SceneMovieHowToUse::pauseScene(Event& e) {
  SceneContents::pauseScene(e);
  // Once the movie is over the player is null, so pausing and resuming then leave the start button
  // alone.
  if (moviePlayers_) moviePlayers_->stop();
}

void SceneMovieHowToUse::resumePausedScene(Event& e) {
  SceneContents::resumePausedScene(e);
  if (moviePlayers_) moviePlayers_->play();
}

void SceneMovieHowToUse::exitScene(Event& e) {
  deactivateButtons(true);
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(headerBar())) bar->hide(false);
  // Playback ends here and not in didExitScene, so the movie does not run on while the scene is
  // being left.
  hideMovie();
  SceneContents::exitScene(e);
}

void SceneMovieHowToUse::didExitScene(Event& e) {
  Util::enableSleep();
  SceneContents::didExitScene(e);
  // Needed when the scene is left during a pause; otherwise the listener would stay registered
  // after the visit.
  stopListeningForForeground();
  isPaused_ = false;
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(headerBar())) bar->setCustomPauseButtonHandler(nullptr);
}

}  // namespace lexoria
