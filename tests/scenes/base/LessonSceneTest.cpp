// The lesson screens' base off the scene stack: what leaving from the pause tells the door,
// and the speech that pauses and resumes with the scene.
#include <gtest/gtest.h>

#include "content/sound/SoundManager.h"
#include "scenes/base/LessonScene.h"
#include "shell/ScenesPreference.h"
#include "support/TempAppFolders.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using platform::Value;

namespace {

// Opens up two protected things of LessonScene: the flag lessonfinished_, which a test sets by
// hand instead of playing a lesson, and pausedExitParams(), whose result is what the door would
// receive.
class ProbeLesson : public LessonScene {
public:
  explicit ProbeLesson(PausedExit exit) : LessonScene(exit) {}
  Value paramsWhenFinished(bool finished) {
    lessonfinished_ = finished;
    return pausedExitParams();
  }
};

}  // namespace

TEST(LessonSceneTest, LeavingFromThePauseTellsTheDoorWhatEachScreenSays) {
  using Says = LessonScene::PausedExit::Says;
  testsupport::TempAppFolders folders{"lexoria-lesson-scene-test"};
  const double mode = static_cast<double>(ScenesPreference::getSelectModeId());
  // Without says the key follows the finished flag; a given says overrides it, as the last row
  // shows: finished, yet still lessonCanceled. modeId adds a second entry and leaves the choice of
  // key alone.
  struct Case {
    LessonScene::PausedExit exit;
    bool finished;
    const char* key;
    bool withMode;
  } cases[] = {
      {{}, false, "lessonCanceled", false},
      {{}, true, "endLesson", false},
      {{.modeId = true}, false, "lessonCanceled", true},
      {{.modeId = true}, true, "endLesson", true},
      {{.says = Says::Ended}, false, "endLesson", false},
      {{.says = Says::Canceled, .modeId = true}, true, "lessonCanceled", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.finished ? " finished" : " not finished"));
    auto scene = SceneContents::makeScene<ProbeLesson>(c.exit);
    const Value params = scene->paramsWhenFinished(c.finished);
    // The size check proves the opposite key absent: one entry for the outcome, plus one for
    // modeId where asked.
    EXPECT_EQ(params.obj().size(), c.withMode ? 2u : 1u);
    EXPECT_TRUE(params[c.key].truthy());
    if (c.withMode) {
      EXPECT_DOUBLE_EQ(params["modeId"].toNumber(), mode);
    }
  }
}

TEST(LessonSceneTest, TheSpeechPausesAndResumesWithTheScene) {
  testsupport::HeadlessEngine h;
  auto scene = SceneContents::makeScene<ProbeLesson>(LessonScene::PausedExit{});
  // The level belongs to SoundManager, not to the scene, so the test compares with the level it
  // found rather than with zero.
  const int level = SoundManager::speechPauseLevel();
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  EXPECT_EQ(SoundManager::speechPauseLevel(), level + 1);
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  EXPECT_EQ(SoundManager::speechPauseLevel(), level);
}
