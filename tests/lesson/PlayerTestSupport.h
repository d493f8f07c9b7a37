/*
 * Stands in for the lesson scenes so that a player's whole run can be compared as a list of
 * strings. A fake passes each step to its Recorder, which logs it and then either calls the
 * continuation or queues it for the test to call later. Without holding, one start call therefore
 * runs the player to its end before it returns. Finishing is counted apart from the log, and
 * absent values print as a dash so that expected lines stay readable.
 */
#pragma once
// Recording fake scenes for the data players: each step method logs one line and continues at
// once, or holds its continuation when `hold` is set; hooks let a test answer a question.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"
#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "platform/core/Value.h"
#include "platform/data/Json.h"

namespace lessontest {

// A parse failure is recorded as a non-fatal test failure with the parser's message, and the value
// is still returned, so the test goes on and may fail again further down.
inline platform::Value json(const std::string& text) {
  auto r = platform::parseJson(text);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.value;
}

inline std::string num(const platform::Value& v) { return v.isUndefined() ? "-" : v.toString(); }

struct Recorder {
  std::vector<std::string> calls;
  std::deque<lexoria::Continuation> held;
  bool hold = false;
  int finished = 0;
  // The line is logged before the continuation runs, because the continuation may enter the next
  // step from inside this call; the other way round the log would come out reversed. While
  // holding, continuations queue in the order of their steps, so the front one belongs to the
  // oldest step.
  void step(std::string line, lexoria::Continuation next) {
    calls.push_back(std::move(line));
    if (hold) {
      held.push_back(std::move(next));
    } else {
      next();
    }
  }
};

// The objects only the players reach, for what a result or a board receives.
struct PlayerJson : lexoria::LessonDataPlayer {
  using lexoria::LessonDataPlayer::jsonOf;
};

// A typed field as the logs print it: "-" when absent.
inline std::string num(const std::optional<int>& n) { return n ? std::to_string(*n) : "-"; }
inline std::string num(const std::optional<std::string>& t) { return t ? *t : "-"; }
// For plain strings, where empty stands for absent; the optional overload above prints an empty
// string as it is.
inline std::string text(const std::string& t) { return t.empty() ? "-" : t; }

struct FakeListeningScene : lexoria::IListeningScene, Recorder {
  // Runs before the step is logged and continued, so an answer added here is stored before the
  // player moves on to the next question.
  std::function<void(const lexoria::LessonQuestion&)> onQuestion;
  void startPart(const lexoria::LessonPart& part, lexoria::Continuation next) override {
    step("startPart " + num(part.partNo) + " " + num(PlayerJson::jsonOf(part)["name"]), std::move(next));
  }
  void startQuestion(const lexoria::LessonQuestion& q, double limit, lexoria::Continuation next) override {
    if (onQuestion) onQuestion(q);
    step("startQuestion " + std::to_string(q.questionNo) + " #" + std::to_string(q.serialNo()) + " limit " +
             num(platform::Value(limit)) + " speech " + text(q.speechForPart()),
         std::move(next));
  }
  void performFinish() override { ++finished; }
};

struct FakeListeningTestScene : lexoria::IListeningTestScene, Recorder {
  std::function<void(bool, const lexoria::LessonQuestion&)> onQuestion;
  void startPart(const lexoria::LessonPart& part, lexoria::Continuation next) override {
    // Initial and number are joined without a space: "B" and 2 log as "startPart B2", and a part
    // with neither as "startPart --".
    step("startPart " + num(part.partInitial) + num(part.partNo), std::move(next));
  }
  void startQuestion(bool actual, const lexoria::LessonQuestion& q, double limit, lexoria::Continuation next) override {
    if (onQuestion) onQuestion(actual, q);
    step(std::string(actual ? "actual" : "practice") + " #" + std::to_string(q.serialNo()) + " limit " +
             num(platform::Value(limit)),
         std::move(next));
  }
  void performFinish() override { ++finished; }
};

struct FakeRoleplayScene : lexoria::IRoleplayScene, Recorder {
  // Called from listenUsersSpeechTurn and not from playUsersSpeechTurn, so a test that answers
  // here adds one result per member turn and none during the replay.
  std::function<void(const lexoria::LessonTurn&)> onMemberTurn;
  void startPart(const lexoria::LessonPart&, lexoria::Continuation n) override { step("startPart", std::move(n)); }
  void changeScene(const lexoria::BackgroundChange& e, lexoria::Continuation n) override {
    step("changeScene " + text(e.imageFile), std::move(n));
  }
  void playTurn(const lexoria::LessonTurn& t, lexoria::Continuation n) override {
    step("playTurn " + std::to_string(t.turnNo), std::move(n));
  }
  void endPhase(const lexoria::LessonPart&, lexoria::Continuation n) override { step("endPhase", std::move(n)); }
  void startPartQuestion(const lexoria::LessonPart&, lexoria::Continuation n) override {
    step("startPartQuestion", std::move(n));
  }
  void listenUsersSpeechTurn(const lexoria::LessonTurn& t, lexoria::Continuation n) override {
    if (onMemberTurn) onMemberTurn(t);
    step("listenUsersSpeechTurn " + std::to_string(t.turnNo), std::move(n));
  }
  void startReplay(const lexoria::LessonPart&, lexoria::Continuation n) override { step("startReplay", std::move(n)); }
  void playUsersSpeechTurn(const lexoria::LessonTurn& t, lexoria::Continuation n) override {
    step("playUsersSpeechTurn " + std::to_string(t.turnNo), std::move(n));
  }
  void endPart(const lexoria::LessonPart&, lexoria::Continuation n) override { step("endPart", std::move(n)); }
  void performFinish() override { ++finished; }
};

struct FakePatternPracticeScene : lexoria::IPatternPracticeScene, Recorder {
  std::function<void(const lexoria::LessonQuestion&)> onPerform;
  void startPart(const lexoria::LessonPart& p, lexoria::Continuation n) override {
    step("startPart " + num(p.partNo), std::move(n));
  }
  void startQuestionSpeech(const lexoria::LessonQuestion& q, lexoria::Continuation n) override {
    // Logs the running serial, while performQuestion logs the number from the document. They part
    // ways in a second part, where serial #4 can be question 1.
    step("startQuestionSpeech #" + std::to_string(q.serialNo()), std::move(n));
  }
  void performQuestion(const lexoria::LessonQuestion& q, lexoria::Continuation n) override {
    if (onPerform) onPerform(q);
    step("performQuestion " + std::to_string(q.questionNo), std::move(n));
  }
  void performFinish() override { ++finished; }
};

}  // namespace lessontest
