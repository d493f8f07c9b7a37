#pragma once
// Base of every content scene: its stage plan, the header bar, a pausable scheduler fed by the
// scene's own frame handler, a pause manager holding everything of the scene, the three pause
// events, and the wait for a lesson's data document before a lesson scene is shown. The scene
// owns its tweens (on its scheduler, purged when it is destroyed) and, when it says so, the
// speech it plays and the players it holds: they pause, resume and stop with it.
#include <functional>
#include <memory>

#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/flow/PauseManager.h"
#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/scene/SceneTween.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "shell/ContentsHeaderBar.h"

namespace lexoria {

class SceneContents : public Scene {
public:
  static constexpr const char* PAUSE_PAUSED = "pausePaused";
  static constexpr const char* PAUSE_RESUMED = "pauseResumed";
  static constexpr const char* PAUSE_EXITED = "pauseExited";

  // Scenes are made through a factory that calls init() after construction, so the plan comes
  // from the subclass's getSceneSprites.
  template <class T, class... A> static std::shared_ptr<T> makeScene(A&&... args) {
    auto s = platform::make<T>(std::forward<A>(args)...);
    s->init();
    return s;
  }

  SceneContents();
  ~SceneContents() override;

  // The header bar's maker; without one, content scenes have no header bar.
  static void setHeaderBarFactory(ContentsHeaderBar::Factory factory);
  static bool hasHeaderBarFactory();

  virtual platform::Value getSceneSprites() { return platform::Value::array(); }
  bool shouldWaitBeforeChangeScene(const platform::Value& params, std::function<void(bool)> resumeChange) override;

  virtual void createScene(platform::Event& e);
  virtual void willEnterScene(platform::Event& e);
  virtual void enterScene(platform::Event& e);
  virtual void exitScene(platform::Event& e);
  virtual void didExitScene(platform::Event& e);
  virtual void destroyScene(platform::Event& e);
  virtual void pauseScene(platform::Event& e);
  virtual void resumePausedScene(platform::Event& e);
  virtual void exitPausedScene(platform::Event& e);
  virtual void onEnterFrame(double seconds);

  bool isPausable() const { return _isPausable; }
  virtual void setIsPausable(bool v);
  bool isExitable() const { return _isExitable; }
  virtual void setIsExitable(bool v) { _isExitable = v; }
  const std::shared_ptr<ContentsHeaderBar>& headerBar() const { return _headerBar; }

  std::shared_ptr<StageCarpenter> stageCarpenter;
  std::shared_ptr<PausableJuggler> juggler;
  std::shared_ptr<PauseManager> pauseManager;
  platform::Value sceneParameter;
  double elapsedTime = 0;

  // A tween on the scene's own scheduler: it stands still while the scene is paused and is
  // dropped with the scene; `then` runs only while the scene lives.
  platform::TweenPtr tween(const platform::DisplayObjectPtr& target, double time, const TweenProps& props,
                           std::function<void()> then = {});

  void dispose() override;

protected:
  // Places the scene, builds the plan's builder and registers the handlers.
  virtual void init();
  // Builds the plan into the scene, its buttons registered with it: the first step of
  // createScene, and the whole of it for a scene without a header bar.
  void createStage();

  // The speech that plays is this scene's: the pause pauses it, the resume resumes it, and
  // leaving from the pause drops the scene's tweens and stops it.
  void ownSpeech() { ownsSpeech_ = true; }
  bool ownsSpeech() const { return ownsSpeech_; }
  // A player held for the visit pauses with the scene. Holding a new one in the same slot
  // releases the one before (out of the pause manager, disposed); so does release.
  template <class P> void hold(std::shared_ptr<P>& slot, std::shared_ptr<P> made) {
    release(slot);
    slot = std::move(made);
    if (slot) pauseManager->add(slot);
  }
  template <class P> void release(std::shared_ptr<P>& slot) {
    if (!slot) return;
    pauseManager->remove(slot);
    slot->dispose();
    slot.reset();
  }

  std::shared_ptr<ContentsHeaderBar> _headerBar;
  bool _isPausable = true;
  bool _isExitable = true;

private:
  bool ownsSpeech_ = false;
  platform::Listener frameListener_;
};

}  // namespace lexoria
