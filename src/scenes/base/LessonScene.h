#pragma once
// Base of the lesson screens. The speech is the scene's (paused, resumed and stopped with it;
// what is left of it dropped, unheard, when the scene leaves); a visit keeps the device awake
// and has its finish buttons; leaving from the pause goes back to the door with the lesson
// ended or cancelled, as each screen's data says.
#include <memory>

#include "chrome/LessonFinishButtons.h"
#include "platform/core/Value.h"
#include "shell/SceneContents.h"

namespace lexoria {

class CommonHeaderBar;

class LessonScene : public SceneContents {
public:
  // What leaving from the pause tells the door.
  struct PausedExit {
    enum class Says { EndedOrCanceled, Ended, Canceled };
    Says says = Says::EndedOrCanceled;  // EndedOrCanceled: "endLesson" once finished, else "lessonCanceled"
    bool modeId = false;                // with the selected mode's "modeId"
  };

  LessonScene();
  explicit LessonScene(PausedExit pausedExit);

  void exitScene(platform::Event& e) override;
  void exitPausedScene(platform::Event& e) override;

  const std::shared_ptr<LessonFinishButtons>& lessonFinishButtons() const { return lessonFinishButtons_; }
  // The lesson's header bar; none without a header bar factory.
  CommonHeaderBar* bar() const;

protected:
  // Entering: the device kept awake and the finish buttons (hidden) made for `pageName`.
  void openVisit(const char* pageName);
  // Leaving: the finish buttons released; the device may sleep again.
  void closeVisit();
  // Back to the door with `params`; nothing without finish buttons.
  void gotoDoor(const platform::Value& params);
  platform::Value pausedExitParams() const;

  std::shared_ptr<LessonFinishButtons> lessonFinishButtons_;
  bool lessonfinished_ = false;

private:
  PausedExit pausedExit_;
};

}  // namespace lexoria
