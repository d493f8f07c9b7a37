// Stopwatches on the monotonic clock, and the lesson sound effects' names, files and delays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lesson/LessonSe.h"
#include "lesson/Stopwatches.h"
#include "platform/core/Clock.h"
#include "platform/display/animation/Juggler.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::LessonSe;
using lexoria::Stopwatches;

TEST(StopwatchesTest, MonotonicReadingsPausesAndNeverStarted) {
  // The clock starts at 100, not 0, so a correct reading has to subtract the start time. Time
  // moves only through advance.
  auto clock = platform::useManualClock(100);
  Stopwatches w;
  EXPECT_EQ(w.getSeconds("question"), 0.0);  // never started: 0, not NaN
  EXPECT_FALSE(w.isStarted("question"));
  w.start("total time");
  clock->advance(1.5);
  // Started 1.5 s after the total, so after 2 more seconds the readings are 3.5 and 2.
  w.start("question");
  clock->advance(2);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 3.5);
  EXPECT_DOUBLE_EQ(w.getSeconds("question"), 2);
  w.pause();
  // A second pause must not move the moment of pausing, nor a second resume shift the time again.
  // The 10 s in between are not counted: 3.5 + 1 gives 4.5.
  w.pause();
  clock->advance(10);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 3.5);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 3.5);
  w.resume();
  w.resume();
  clock->advance(1);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 4.5);
  EXPECT_DOUBLE_EQ(w.getSeconds("question"), 3);
  w.start("question");  // restart
  EXPECT_DOUBLE_EQ(w.getSeconds("question"), 0);
  // The manual clock was installed globally, so it is taken out again for the tests that follow.
  platform::setMonotonicClock(nullptr);
}

TEST(LessonSeTest, FilesNamesAndDelays) {
  EXPECT_EQ(LessonSe::getResourcesList(),
            (std::vector<std::string>{"sounds/common/questions_c.mp3", "sounds/common/correct_a.mp3",
                                      "sounds/common/wrong_a.mp3", "sounds/result/decision24.mp3"}));
  testsupport::HeadlessEngine engine(320, 180, 0.25);
  std::vector<std::string> played;
  LessonSe se([&](const std::string& name) { played.push_back(name); });
  se.lessonCorrectAnswer();
  se.resultClear();
  EXPECT_EQ(played, (std::vector<std::string>{"correct_a", "decision24"}));
  played.clear();

  // The wrong-answer delay counts on the global scheduler, so a paused scene scheduler does not hold it.
  auto sceneJuggler = std::make_shared<platform::Juggler>();
  se.lessonWrongAnswer(0.5);
  // This delay counts on the juggler passed in, which the engine steps below do not advance. The
  // question sound stays silent until advanceTime moves that juggler by the full 0.5 s.
  se.lessonPerformQuestion(0.5, sceneJuggler.get());
  engine.step();
  // One step of 0.25 s is less than the 0.5 s delay; the two further steps take it past the end.
  EXPECT_TRUE(played.empty());
  engine.step();
  engine.step();
  EXPECT_EQ(played, (std::vector<std::string>{"wrong_a"}));
  sceneJuggler->advanceTime(0.5);
  EXPECT_EQ(played, (std::vector<std::string>{"wrong_a", "questions_c"}));
}

