#pragma once
// What every speaking-task scene and display does alike: the display asset list of its lesson
// (the player's media and the help dialog's pictures), the unsigned numbers of its scene
// parameters, the microphone check on entering, the fades on the engine's scheduler, which a
// scene pause does not hold, the stage plans' button functions, and emptying a display.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WyPlatform/scene/Visit.h"
#include "lesson/LessonID.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace lexoria {

class SpeakingTaskSceneKit {
public:
  SpeakingTaskSceneKit() = delete;

  static platform::Value displayAssetsList(const std::vector<std::string>& media, const LessonID& lessonId);
  // A positive number of the parameters, else 0.
  static std::uint32_t parameter(const platform::Value& params, const char* key);
  // Asks for the microphone; on any answer but "Microphone ok." runs `refused` and opens the
  // microphone dialog, whose buttons turn the question timers back on, then enter the scene again
  // (`retry`) or go home (`home`). The answer dies with the owner's visit.
  static void checkMicrophone(const Visit& visit, std::weak_ptr<const void> owner, std::function<void()> refused,
                              std::function<void()> retry, std::function<void()> home);
  // A stage plan's button function: runs `press` (guarded by its maker) and gives the plan nothing.
  template <class F> static platform::Value planButton(F press) {
    return platform::Value::function([press = std::move(press)](const std::vector<platform::Value>&) {
      press();
      return platform::Value();
    });
  }
  // A display object as one of its bases (`T`), owned with the pointer it was made through.
  template <class T, class D> static std::shared_ptr<T> sharedAs(D& object) { return {object.self(), &object}; }
  // Empties the container (its children disposed) and takes it off its parent.
  static void contentsAllDispose(platform::DisplayObjectContainer* container);
  // Fades the target to `alpha`; `done` (guarded by the caller) runs at the end. Without an
  // engine the alpha is set and `done` runs at once.
  static void fade(const platform::DisplayObjectPtr& target, double alpha, double seconds, std::function<void()> done);
};

}  // namespace lexoria
