#pragma once
// What every speaking-task scene does alike: the display asset list of its lesson (the player's
// media and the help dialog's pictures), the unsigned numbers of its scene parameters, the
// microphone check on entering and the fades on the engine's scheduler, which a scene pause does
// not hold.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lesson/LessonID.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

class SpeakingTaskSceneKit {
public:
  SpeakingTaskSceneKit() = delete;

  static platform::Value displayAssetsList(const std::vector<std::string>& media, const LessonID& lessonId);
  // A positive number of the parameters, else 0.
  static std::uint32_t parameter(const platform::Value& params, const char* key);
  // Asks for the microphone; on any answer but "Microphone ok." runs `refused` and opens the
  // microphone dialog, whose buttons turn the question timers back on, then enter the scene again
  // (`retry`) or go home (`home`). Nothing runs once `alive` has expired.
  static void checkMicrophone(std::weak_ptr<int> alive, std::function<void()> refused, std::function<void()> retry,
                              std::function<void()> home);
  // Fades the target to `alpha`; `done` runs at the end while `alive` lives. Without an engine
  // the alpha is set and `done` runs at once.
  static void fade(const platform::DisplayObjectPtr& target, double alpha, double seconds, std::weak_ptr<int> alive,
                   std::function<void()> done);
};

}  // namespace lexoria
