// The ways out of a lesson: back to the door of the member's mode with the result flags, an
// error for an unknown mode, and a fresh start of the same scene.
#include "chrome/ChromeFixture.h"
#include "chrome/LessonFinishButtons.h"
#include "platform/core/Trace.h"
#include "shell/SceneNames.h"

using namespace lexoria;
using namespace platform;
using namespace chrometest;

namespace {

// Pairs of scene name and ENTER_SCENE data, in order of entry. The vector is a function-local
// static and so outlives each test, which is why SetUp clears it before a door can be entered.
std::vector<std::pair<std::string, Value>>& doorVisits() {
  static std::vector<std::pair<std::string, Value>> v;
  return v;
}

class LessonFinishButtonsTest : public ChromeFixture {
protected:
  void SetUp() override {
    ChromeFixture::SetUp();
    doorVisits().clear();
    // Both door names get a bare scene that records its own entry. The name is captured by value
    // because the factory and the listener run after this loop has ended.
    for (const char* name : {SceneNames::DOOR, SceneNames::SHORT_TERM_DOOR})
      ClassRegistry::instance().add(name, [name] {
        auto s = Scene::create();
        s->addEventListener(Scene::ENTER_SCENE, [name](Event& e) { doorVisits().emplace_back(name, e.data()); });
        return std::static_pointer_cast<Object>(s);
      });
    params = Value{{"lessonTitle", "R201604LRLA03"}, {"lessonKind", 6}, {"selectLevel", 2}, {"selectedStage", 4},
                   {"monthId", 201604}};
    scene = enterLesson(params);
    ASSERT_TRUE(scene);
    buttons = make<LessonFinishButtons>(*scene, scene->enteredWith, "Listening");
  }
  // Steps until a scene other than the lesson is current and nothing is pending, at most 300
  // frames, then 5 more. If the change never comes the loop just ends, and the callers' check of
  // doorVisits() fails.
  void run() {
    for (int i = 0; i < 300 && !(idle() && StoryBoard::getCurrentSceneName() != kLessonScene); ++i) h.step();
    settle(5);
  }

  // Takes the mode as a Value so that the number 2 and the text "2" go through the same checks.
  // endLesson is not passed, and lessonFinishd must then arrive as false rather than be absent.
  void expectShortTermDoor(const Value& mode) {
    buttons->gotoHomeWithParams(Value{{"lessonCanceled", true}, {"modeId", mode}});
    run();
    ASSERT_EQ(doorVisits().size(), 1u);
    EXPECT_EQ(doorVisits()[0].first, SceneNames::SHORT_TERM_DOOR);
    const Value& p = doorVisits()[0].second;
    EXPECT_EQ(p["monthId"], Value(201604));
    EXPECT_EQ(p["lessonKind"], Value(6));
    EXPECT_EQ(p["lessonCanceled"], Value(true));
    EXPECT_EQ(p["lessonFinishd"], Value(false));
  }

  Value params;
  std::shared_ptr<LessonScene> scene;
  std::shared_ptr<LessonFinishButtons> buttons;
};

TEST_F(LessonFinishButtonsTest, AFinishedLessonWithoutAModeGoesToTheRegularDoor) {
  ScopedTraceCapture traces;
  buttons->gotoHomeWithParams(Value{{"endLesson", true}});
  run();
  ASSERT_EQ(doorVisits().size(), 1u);
  EXPECT_EQ(doorVisits()[0].first, SceneNames::DOOR);
  const Value& p = doorVisits()[0].second;
  EXPECT_EQ(p["lessonFinishd"], Value(true));
  EXPECT_EQ(p["lessonCanceled"], Value(false));
  EXPECT_EQ(p["lessonKind"], Value(6));
  EXPECT_EQ(p["selectLevel"], Value(2));
  EXPECT_EQ(p["selectedStage"], Value(4));
  EXPECT_FALSE(p.has("monthId"));
  EXPECT_TRUE(traces.contains("lessonFinishFlg:true"));
}

TEST_F(LessonFinishButtonsTest, ModeTwoGoesToTheShortTermDoorWithTheMonth) { expectShortTermDoor(Value(2)); }
TEST_F(LessonFinishButtonsTest, ModeTwoAsTextGoesThereToo) { expectShortTermDoor(Value("2")); }

TEST_F(LessonFinishButtonsTest, AnyOtherModeShowsTheErrorAndStays) {
  buttons->gotoHomeWithParams(Value{{"endLesson", true}, {"modeId", 3}});
  // settle rather than run(): run() waits for the lesson scene to be left, which must not happen
  // here.
  settle(60);
  EXPECT_TRUE(doorVisits().empty());
  EXPECT_EQ(StoryBoard::getCurrentSceneName(), kLessonScene);
  EXPECT_EQ(ModalDialog::openDialogCount(), 1u);
}

TEST_F(LessonFinishButtonsTest, RetryReentersTheSameSceneWithTheSameParameters) {
  auto before = StoryBoard::getCurrentScene();
  int entries = scene->entries;
  buttons->retryScene();
  // These 120 steps are unconditional because the lesson scene is already current: the condition
  // of the next loop could hold at once, before the re-entry has begun.
  for (int i = 0; i < 120; ++i) h.step();
  for (int i = 0; i < 300 && !(idle() && StoryBoard::getCurrentSceneName() == kLessonScene); ++i) h.step();
  EXPECT_EQ(StoryBoard::getCurrentScene(), before);
  EXPECT_EQ(scene->entries, entries + 1);
  EXPECT_EQ(scene->enteredWith, params);
}

TEST_F(LessonFinishButtonsTest, TheHiddenTryAgainButtonAsksThePressCallbackFirst) {
  int asked = 0;
  auto stopped = make<LessonFinishButtons>(*scene, scene->enteredWith, "Listening", [&](const std::string& b) {
    EXPECT_EQ(b, LessonFinishButtons::ButtonTryAgain);
    ++asked;
    return Value(false);
  });
  stopped->activate();
  EXPECT_TRUE(stopped->isActive());
  // The callback is asked once, with the button's name, and answers false. The buttons are
  // inactive afterwards all the same, and the lesson scene stays current.
  stopped->tryAgainButton()->dispatchEventWith("triggered", true);
  settle(30);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(stopped->isActive());
  EXPECT_EQ(StoryBoard::getCurrentScene(), scene);
  EXPECT_EQ(stopped->sceneClass(), kLessonScene);
}

}  // namespace
