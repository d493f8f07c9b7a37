#pragma once
// Recording fake scenes for the data players: each step method logs one line and continues at
// once, or holds its continuation when `hold` is set; hooks let a test answer a question.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "platform/core/Value.h"
#include "platform/data/Json.h"

namespace lessontest {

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
  void step(std::string line, lexoria::Continuation next) {
    calls.push_back(std::move(line));
    if (hold) {
      held.push_back(std::move(next));
    } else {
      next();
    }
  }
};

struct FakeListeningScene : lexoria::IListeningScene, Recorder {
  std::function<void(platform::Value&)> onQuestion;
  void startPart(platform::Value& part, lexoria::Continuation next) override {
    step("startPart " + num(part["partNo"]) + " " + num(part["name"]), std::move(next));
  }
  void startQuestion(platform::Value& q, double limit, lexoria::Continuation next) override {
    if (onQuestion) onQuestion(q);
    step("startQuestion " + num(q["questionNo"]) + " #" + num(q["__serialNo"]) + " limit " + num(limit) + " speech " +
             num(q["speechForPart"]),
         std::move(next));
  }
  void performFinish() override { ++finished; }
};

struct FakeListeningTestScene : lexoria::IListeningTestScene, Recorder {
  std::function<void(bool, platform::Value&)> onQuestion;
  void startPart(platform::Value& part, lexoria::Continuation next) override {
    step("startPart " + num(part["partInitial"]) + num(part["partNo"]), std::move(next));
  }
  void startQuestion(bool actual, platform::Value& q, double limit, lexoria::Continuation next) override {
    if (onQuestion) onQuestion(actual, q);
    step(std::string(actual ? "actual" : "practice") + " #" + num(q["__serialNo"]) + " limit " + num(limit),
         std::move(next));
  }
  void performFinish() override { ++finished; }
};

struct FakeRoleplayScene : lexoria::IRoleplayScene, Recorder {
  std::function<void(platform::Value&)> onMemberTurn;
  void startPart(platform::Value&, lexoria::Continuation n) override { step("startPart", std::move(n)); }
  void changeScene(platform::Value& e, lexoria::Continuation n) override {
    step("changeScene " + num(e["scene"]["imageFile"]), std::move(n));
  }
  void playTurn(platform::Value& t, lexoria::Continuation n) override { step("playTurn " + num(t["turnNo"]), std::move(n)); }
  void endPhase(platform::Value&, lexoria::Continuation n) override { step("endPhase", std::move(n)); }
  void startPartQuestion(platform::Value&, lexoria::Continuation n) override { step("startPartQuestion", std::move(n)); }
  void listenUsersSpeechTurn(platform::Value& t, lexoria::Continuation n) override {
    if (onMemberTurn) onMemberTurn(t);
    step("listenUsersSpeechTurn " + num(t["turnNo"]), std::move(n));
  }
  void startReplay(platform::Value&, lexoria::Continuation n) override { step("startReplay", std::move(n)); }
  void playUsersSpeechTurn(platform::Value& t, lexoria::Continuation n) override {
    step("playUsersSpeechTurn " + num(t["turnNo"]), std::move(n));
  }
  void endPart(platform::Value&, lexoria::Continuation n) override { step("endPart", std::move(n)); }
  void performFinish() override { ++finished; }
};

struct FakePatternPracticeScene : lexoria::IPatternPracticeScene, Recorder {
  std::function<void(platform::Value&)> onPerform;
  void startPart(platform::Value& p, lexoria::Continuation n) override { step("startPart " + num(p["partNo"]), std::move(n)); }
  void startQuestionSpeech(platform::Value& q, lexoria::Continuation n) override {
    step("startQuestionSpeech #" + num(q["__serialNo"]), std::move(n));
  }
  void performQuestion(platform::Value& q, lexoria::Continuation n) override {
    if (onPerform) onPerform(q);
    step("performQuestion " + num(q["questionNo"]), std::move(n));
  }
  void performFinish() override { ++finished; }
};

}  // namespace lessontest
