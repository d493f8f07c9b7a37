#pragma once
// The scene stack: owns the scene, overlay and popup layers, keeps the live scene instances by
// qualified name, and runs one scene change at a time behind an entry lock and an exit lock:
// the new scene's asset groups are loaded before it is made and before it is shown, it fades in
// over the old one, and what the old scene used is unloaded once it has gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/flow/Mutex.h"
#include "WyPlatform/scene/Scene.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace lexoria {

class StoryBoard {
public:
  static constexpr const char* SCENECHANGE_RETRY = "SCENECHANGE_RETRY";
  static constexpr const char* SCENECHANGE_IGNORE = "SCENECHANGE_IGNORE";
  static constexpr const char* SCENECHANGE_ABORT = "SCENECHANGE_ABORT";

  using Answer = std::function<void(const std::string& answer)>;
  // Asked when a scene's assets fail, with a message and the answer callback (may answer later).
  using ErrorHandler = std::function<void(const std::string& message, Answer answer)>;
  // Shown when a scene's display list cannot be made; calls `answered` when it is closed.
  using ExceptionHandler = std::function<void(const std::string& message, std::function<void()> answered)>;

  // Default: answers "SCENECHANGE_IGNORE" at once.
  static ErrorHandler onSceneChangeError;
  // Default: answers at once.
  static ExceptionHandler onDisplayListError;

  // Adopts the stage's first child (a Scene) as the root scene; a null stage means the engine's.
  // Options: effect, time (0) and params.
  static void initWithStage(std::shared_ptr<platform::DisplayObjectContainer> stage = nullptr,
                            const platform::Value& options = platform::Value());
  // Target: a qualified name or a class value. Options: effect ("fade"), time (500 ms), params.
  static void gotoScene(const platform::Value& target, const platform::Value& options = platform::Value());

  // An overlay scene above the current one (one at a time): it comes in behind the entry lock
  // only, and goes behind the exit lock only. removeOnly keeps it registered for the next show.
  static void showOverlay(const platform::Value& target, const platform::Value& options = platform::Value());
  static void hideOverlay(bool removeOnly = false, const std::string& effect = "fade", double effectTime = 500);
  static ScenePtr getOverlayScene();

  // The band above the logical view, filled with one colour on top of the stage.
  static void fillStatusBar(const ApplicationView& view, std::uint32_t color = 0x000000);
  static void unfillStatusBar();

  static ScenePtr getCurrentScene();
  // "" when there is none.
  static std::string getCurrentSceneName();
  static ScenePtr getScene(const platform::Value& target);
  // Raises an error for anything but a name or a class value.
  static std::string getNormalizedSceneName(const platform::Value& target);
  static std::shared_ptr<platform::DisplayObjectContainer> getStage();
  static std::shared_ptr<platform::DisplayObjectContainer> getPopupLayer();
  static std::shared_ptr<platform::DisplayObjectContainer> getSceneLayer();
  static std::shared_ptr<platform::DisplayObjectContainer> getOverlayLayer();

  // Releases the entry lock, then the exit lock, each only when held.
  static void forcedMutexUnlock();
  static const std::shared_ptr<Mutex>& mutexIn();
  static const std::shared_ptr<Mutex>& mutexOut();

  // Forgets every scene, layer and lock and restores the default handlers (tests).
  static void forTest_reset();

  // "::" written as ".", as error texts name scenes.
  static std::string dottedName(const std::string& qualifiedName);
};

}  // namespace lexoria
