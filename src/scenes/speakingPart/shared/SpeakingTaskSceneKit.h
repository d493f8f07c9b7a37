#pragma once
// What every speaking-task scene and display does alike: the display asset list of its lesson
// (the player's media and the help dialog's pictures), the unsigned numbers of its scene
// parameters, the microphone check on entering, the fades on the engine's scheduler, which a
// scene pause does not hold, the teaching-font labels placed by their text, the stage plans'
// button functions, and emptying a display.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WyPlatform/scene/Visit.h"
#include "dialog/PauseModalDialog.h"
#include "scenes/speakingPart/shared/PronounceQuestionNumber.h"
#include "WyPlatform/stage/Placement.h"
#include "lesson/LessonID.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

// The result boards' header band: the close and help buttons and the total's right end.
struct BoardHeader {
  Placement close{2126.5, 72, Anchor::Centre};
  Placement help{1972, 72, Anchor::Centre};
  Placement score{1853, 64.5, Anchor::Right};
};
inline constexpr BoardHeader BOARD_HEADER{};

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
  // The part strip over a task's displays: `parts` boxes, the current part's turned on; none
  // without parts.
  static std::shared_ptr<PronounceQuestionNumber> partStrip(int parts, int nowPart);
  // What a button of the quit question does first: the dialog is let go (dismissed first when
  // `dismiss`) and the tap sounds.
  static void closeQuitQuestion(std::shared_ptr<PauseModalDialog>& dialog, bool dismiss);
  // A stage plan's button function: runs `press` (guarded by its maker) and gives the plan nothing.
  template <class F> static platform::Value planButton(F press) {
    return platform::Value::function([press = std::move(press)](const std::vector<platform::Value>&) {
      press();
      return platform::Value();
    });
  }
  // A label of the task screens: `text` in the teaching font at `size`, in `box` (shrunk to fit
  // it), set from the box's top left so that its text lies where placeText puts it.
  static platform::TextFieldPtr label(const std::string& text, double size, std::uint32_t color, Box box,
                                      bool touchable = false);
  // Moves the label so that its text's (not its box's) anchor point lies at the placement's point.
  static void placeText(platform::TextField& label, const Placement& at);

  // --- The stage plans of the question displays (read-aloud parts and timed questions) -------------
  // An image entry (`id` may be null).
  static platform::Value planImage(const char* id, const char* name, double x, double y);
  // The lesson name, white on the top bar, and the left-aligned directive line at `x`, `y`.
  static platform::Value planTitleText(const char* id);
  static platform::Value planMessageText(const char* id, double x, double y);
  // The close and help buttons at the top right.
  static platform::Value planCloseAndHelp(const char* closeName, platform::Value onClose, const char* helpName,
                                          platform::Value onHelp);
  // The entries of the lists, one after the other.
  static platform::Value planOf(std::initializer_list<platform::Value> lists);
  // Stretches a background over the whole view.
  static void fillView(platform::DisplayObject& background);

  // A display object as one of its bases (`T`), owned with the pointer it was made through.
  template <class T, class D> static std::shared_ptr<T> sharedAs(D& object) { return {object.self(), &object}; }
  // Empties the container (its children disposed) and takes it off its parent.
  static void contentsAllDispose(platform::DisplayObjectContainer* container);
  // Fades the target to `alpha`; `done` (guarded by the caller) runs at the end. Without an
  // engine the alpha is set and `done` runs at once.
  static void fade(const platform::DisplayObjectPtr& target, double alpha, double seconds, std::function<void()> done);
};

}  // namespace lexoria
