/*
 * Drives a content scene through its life by events. init must come first, as it creates the stage
 * carpenter and the juggler and ties each scene event to a virtual method. createScene then builds
 * the stage and the header bar, willEnterScene starts the plan and attaches the frame listener,
 * and didExitScene detaches it. In between, each frame feeds both the plan and the juggler.
 * Pausing goes through pauseManager, which holds the juggler, and reaches the speech only if the
 * scene owns it.
 */
#include "shell/SceneContents.h"

#include "WyPlatform/ApplicationView.h"
#include "content/sound/SoundManager.h"
#include "lesson/LessonDataManager.h"
#include "platform/display/Engine.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace {

// A function-local static is built on first use, so a factory can be set at any point of start-up.
ContentsHeaderBar::Factory& headerBarFactory() {
  static ContentsHeaderBar::Factory f;
  return f;
}

}  // namespace

void SceneContents::setHeaderBarFactory(ContentsHeaderBar::Factory factory) { headerBarFactory() = std::move(factory); }
bool SceneContents::hasHeaderBarFactory() { return static_cast<bool>(headerBarFactory()); }

SceneContents::SceneContents() {
  pauseManager = std::make_shared<PauseManager>();
  if (const auto& view = ApplicationView::view()) setPosition(view->left(), view->top());
}

SceneContents::~SceneContents() = default;

void SceneContents::init() {
  stageCarpenter = std::make_shared<StageCarpenter>(getSceneSprites());
  // The handlers call virtual methods, so a subclass overrides the method and need not register
  // again.
  addEventListener(CREATE_SCENE, [this](Event& e) { createScene(e); });
  addEventListener(WILL_ENTER_SCENE, [this](Event& e) { willEnterScene(e); });
  addEventListener(ENTER_SCENE, [this](Event& e) { enterScene(e); });
  addEventListener(EXIT_SCENE, [this](Event& e) { exitScene(e); });
  addEventListener(DID_EXIT_SCENE, [this](Event& e) { didExitScene(e); });
  addEventListener(DESTROY_SCENE, [this](Event& e) { destroyScene(e); });
  addEventListener(PAUSE_PAUSED, [this](Event& e) { pauseScene(e); });
  addEventListener(PAUSE_RESUMED, [this](Event& e) { resumePausedScene(e); });
  addEventListener(PAUSE_EXITED, [this](Event& e) { exitPausedScene(e); });
  juggler = std::make_shared<PausableJuggler>();
  pauseManager->add(juggler);
}

void SceneContents::createStage() {
  // shared_from_this needs the scene to be held by a shared_ptr already, so this cannot run from a
  // constructor.
  stageCarpenter->create(std::static_pointer_cast<SceneContents>(shared_from_this()), this);
}

void SceneContents::createScene(Event&) {
  createStage();
  if (headerBarFactory()) {
    _headerBar = headerBarFactory()(*this, juggler);
    // The factory may return null for a scene that gets no bar; later uses of _headerBar check for
    // that.
    if (_headerBar) addChild(_headerBar);
  }
}

// Returns false when the change can go ahead at once, and true when it must wait for resumeChange,
// which receives whether the lesson data could be prepared. A missing or null lessonData means no
// wait; another value that is not a string is turned into text, so the number 12 is prepared as a
// lesson id.
bool SceneContents::shouldWaitBeforeChangeScene(const Value& params, std::function<void(bool)> resumeChange) {
  if (!params.isObject()) return false;
  const Value& lesson = params["lessonData"];
  std::string id = lesson.isString() ? lesson.asString() : (lesson.isUndefined() || lesson.isNull() ? "" : lesson.toString());
  if (id.empty()) return false;
  LessonDataManager::prepareLessonData(id, [resumeChange](bool ok) {
    if (resumeChange) resumeChange(ok);
  });
  return true;
}

void SceneContents::willEnterScene(Event& e) {
  sceneParameter = e.data();
  stageCarpenter->start();
  if (_headerBar) _headerBar->reset();
  // Entering again without an exit must not add a second listener, or every frame would advance
  // the scene twice.
  if (!frameListener_) {
    frameListener_ = addEventListener("enterFrame", [this](Event& ev) { onEnterFrame(ev.data().toNumber()); });
  }
}

void SceneContents::enterScene(Event&) {}

void SceneContents::exitScene(Event&) { deactivateButtons(true); }

void SceneContents::didExitScene(Event&) {
  if (frameListener_) {
    removeEventListener("enterFrame", frameListener_);
    frameListener_.reset();
  }
  // Comes after the frame listener is gone, so no further frame reaches the plan through it.
  stageCarpenter->removeRemovePool();
}

void SceneContents::destroyScene(Event&) {
  if (_headerBar) {
    _headerBar->dispose();
    _headerBar.reset();
  }
  // Tweens and waits still pending on a scene that has gone can hold what holds the scene
  // (an effect's own steps, say); nothing advances them any more, so drop them. The plan's
  // moves run on the engine's scheduler: they end here too.
  juggler->purge();
  if (Engine* engine = Engine::current())
    for (const auto& record : stageCarpenter->records()) engine->juggler().removeTweens(record->object.get());
}

void SceneContents::pauseScene(Event&) {
  pauseManager->pause();
  if (ownsSpeech_) SoundManager::pauseSpeech();
}

void SceneContents::resumePausedScene(Event&) {
  pauseManager->resume();
  if (ownsSpeech_) SoundManager::resumeSpeech();
}

// Tweens are dropped here only for a scene that owns its speech; for others they remain until
// destroyScene or dispose.
void SceneContents::exitPausedScene(Event&) {
  if (!ownsSpeech_) return;
  juggler->purge();
  SoundManager::stopSpeech();
}

TweenPtr SceneContents::tween(const DisplayObjectPtr& target, double time, const TweenProps& props,
                              std::function<void()> then) {
  if (then) then = guard(std::move(then));
  return lexoria::tween(*juggler, target, time, props, std::move(then));
}

void SceneContents::onEnterFrame(double seconds) {
  // The plan receives the running total while the juggler receives only this frame's step. The
  // total is not reset on entry, so it carries on over a second visit.
  elapsedTime += seconds;
  stageCarpenter->enterFrame({Value(elapsedTime)});
  juggler->advanceTime(seconds);
}

void SceneContents::setIsPausable(bool v) {
  _isPausable = v;
  if (!_headerBar) return;
  if (v) _headerBar->activateButtons();
  else _headerBar->deactivateButtons();
}

void SceneContents::dispose() {
  // The juggler is null until init has run, so a scene disposed before that is allowed for. The
  // listener is detached here too, in case didExitScene never came.
  if (juggler) juggler->purge();
  if (frameListener_) {
    removeEventListener("enterFrame", frameListener_);
    frameListener_.reset();
  }
  Scene::dispose();
}

}  // namespace lexoria
