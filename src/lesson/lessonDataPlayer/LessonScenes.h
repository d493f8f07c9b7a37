#pragma once
// The step methods of the lesson scenes that the data players call. Each takes the continuation
// last and calls it exactly once when its step is over. Objects are handed by reference into the
// player's document, so keys the player wrote (partNo, __serialNo, speechForPart, …) are there.
#include <functional>

#include "platform/core/Value.h"

namespace lexoria {

using Continuation = std::function<void()>;

class IListeningScene {
public:
  virtual ~IListeningScene() = default;
  virtual void startPart(platform::Value& part, Continuation next) = 0;
  virtual void startQuestion(platform::Value& question, double limitTime, Continuation next) = 0;
  virtual void performFinish() = 0;
};

class IListeningTestScene {
public:
  virtual ~IListeningTestScene() = default;
  virtual void startPart(platform::Value& part, Continuation next) = 0;
  virtual void startQuestion(bool isActual, platform::Value& question, double limitTime, Continuation next) = 0;
  virtual void performFinish() = 0;
};

class IRoleplayScene {
public:
  virtual ~IRoleplayScene() = default;
  virtual void startPart(platform::Value& part, Continuation next) = 0;
  virtual void changeScene(platform::Value& entry, Continuation next) = 0;
  virtual void playTurn(platform::Value& turn, Continuation next) = 0;
  virtual void endPhase(platform::Value& part, Continuation next) = 0;
  virtual void startPartQuestion(platform::Value& part, Continuation next) = 0;
  virtual void listenUsersSpeechTurn(platform::Value& turn, Continuation next) = 0;
  virtual void startReplay(platform::Value& part, Continuation next) = 0;
  virtual void playUsersSpeechTurn(platform::Value& turn, Continuation next) = 0;
  virtual void endPart(platform::Value& part, Continuation next) = 0;
  virtual void performFinish() = 0;
};

class IPatternPracticeScene {
public:
  virtual ~IPatternPracticeScene() = default;
  virtual void startPart(platform::Value& part, Continuation next) = 0;
  virtual void startQuestionSpeech(platform::Value& question, Continuation next) = 0;
  virtual void performQuestion(platform::Value& question, Continuation next) = 0;
  virtual void performFinish() = 0;
};

}  // namespace lexoria
