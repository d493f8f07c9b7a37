/*
 * Gives lesson screens their shared steps for opening, closing and leaving a visit. openVisit and
 * closeVisit belong together: they switch device sleep off and on and make and release the finish
 * buttons. gotoDoor goes through those buttons, so it has an effect only between the two calls.
 */
#include "scenes/base/LessonScene.h"

#include "WyPlatform/Util.h"
#include "chrome/CommonHeaderBar.h"
#include "content/sound/SoundManager.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

LessonScene::LessonScene() : LessonScene(PausedExit{}) {}

LessonScene::LessonScene(PausedExit pausedExit) : pausedExit_(pausedExit) { ownSpeech(); }

CommonHeaderBar* LessonScene::bar() const { return dynamic_cast<CommonHeaderBar*>(_headerBar.get()); }

void LessonScene::openVisit(const char* pageName) {
  Util::disableSleep();
  lessonFinishButtons_ = make<LessonFinishButtons>(*this, sceneParameter, pageName);
  lessonFinishButtons_->setVisible(false);
}

void LessonScene::closeVisit() {
  if (lessonFinishButtons_) {
    lessonFinishButtons_->dispose();
    lessonFinishButtons_.reset();
  }
  Util::enableSleep();
}

void LessonScene::gotoDoor(const Value& params) {
  if (lessonFinishButtons_) lessonFinishButtons_->gotoHomeWithParams(params);
}

Value LessonScene::pausedExitParams() const {
  using Says = PausedExit::Says;
  Value params = Value::object();
  // Exactly one of the two keys is set. With EndedOrCanceled, lessonfinished_ decides between
  // them; Ended gives "endLesson" even for an unfinished lesson, and Canceled gives
  // "lessonCanceled" even for a finished one.
  const bool ended = pausedExit_.says == Says::Ended || (pausedExit_.says == Says::EndedOrCanceled && lessonfinished_);
  params.set(ended ? "endLesson" : "lessonCanceled", true);
  if (pausedExit_.modeId) params.set("modeId", static_cast<double>(ScenesPreference::getSelectModeId()));
  return params;
}

void LessonScene::exitScene(Event& e) {
  SoundManager::resetSpeeches(true);
  SceneContents::exitScene(e);
}

void LessonScene::exitPausedScene(Event& e) {
  SceneContents::exitPausedScene(e);
  gotoDoor(pausedExitParams());
}

}  // namespace lexoria
