#include "shell/GlobalPauseHandler.h"

#include <memory>
#include <utility>

#include "WyPlatform/scene/StoryBoard.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "platform/runtime/Runtime.h"
#include "shell/SceneContents.h"

namespace lexoria {

namespace {

struct State {
  std::optional<double> savedFrameRate;
  // Set by a pause that took effect; a resume undoes only that.
  bool paused = false;
};

State& st() {
  static State s;
  return s;
}

// The current scene when it is a content scene whose close button can be pushed now.
std::shared_ptr<SceneContents> pausableScene() {
  auto scene = std::dynamic_pointer_cast<SceneContents>(StoryBoard::getCurrentScene());
  return scene && scene->headerBar() && scene->isPausable() ? scene : nullptr;
}

}  // namespace

std::optional<double> GlobalPauseHandler::savedFrameRate() { return st().savedFrameRate; }
void GlobalPauseHandler::forTest_reset() { st() = State{}; }

void GlobalPauseHandler::globalPause() {
  auto& pref = Preference::current();
  if (pref.BackgroundUseMode()) return;
  if (pref.debug() && pref.debugIgnoreDeactivation()) return;
  // A second background without a foreground in between adds nothing.
  if (st().paused) return;
  if (auto scene = pausableScene()) scene->headerBar()->pauseButtonPushed();
  SoundManager::pauseSpeech();
  auto& rt = platform::Runtime::instance();
  st().savedFrameRate = rt.frameRate();
  rt.setFrameRate(0);
  st().paused = true;
}

bool GlobalPauseHandler::windowCloseRequested() {
  auto scene = pausableScene();
  // A lesson is a scene entered with the lesson it plays.
  const platform::Value lesson = scene ? std::as_const(scene->sceneParameter)["lessonData"] : platform::Value();
  if (!lesson.isString() || lesson.asString().empty()) return false;
  scene->headerBar()->pauseButtonPushed();
  return true;
}

void GlobalPauseHandler::globalResume() {
  auto& pref = Preference::current();
  if (pref.debug() && pref.debugIgnoreDeactivation()) return;
  if (!st().paused) return;
  st().paused = false;
  if (st().savedFrameRate) platform::Runtime::instance().setFrameRate(*st().savedFrameRate);
  SoundManager::resumeSpeech();
}

}  // namespace lexoria
