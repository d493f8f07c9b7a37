#pragma once
// The step methods of the lesson scenes that the data players call. Each takes the continuation
// last and calls it exactly once when its step is over. Parts, questions, turns and background
// changes are handed by reference into the player's document, which outlives the steps, so what
// the player set on them (part numbers, serial numbers, the part recording) is there.
#include <functional>

#include "lesson/lessonDataPlayer/LessonDocument.h"

namespace lexoria {

using Continuation = std::function<void()>;

class IListeningScene {
public:
  virtual ~IListeningScene() = default;
  virtual void startPart(const LessonPart& part, Continuation next) = 0;
  virtual void startQuestion(const LessonQuestion& question, double limitTime, Continuation next) = 0;
  virtual void performFinish() = 0;
};

class IListeningTestScene {
public:
  virtual ~IListeningTestScene() = default;
  virtual void startPart(const LessonPart& part, Continuation next) = 0;
  virtual void startQuestion(bool isActual, const LessonQuestion& question, double limitTime, Continuation next) = 0;
  virtual void performFinish() = 0;
};

class IRoleplayScene {
public:
  virtual ~IRoleplayScene() = default;
  virtual void startPart(const LessonPart& part, Continuation next) = 0;
  virtual void changeScene(const BackgroundChange& entry, Continuation next) = 0;
  virtual void playTurn(const LessonTurn& turn, Continuation next) = 0;
  virtual void endPhase(const LessonPart& part, Continuation next) = 0;
  virtual void startPartQuestion(const LessonPart& part, Continuation next) = 0;
  virtual void listenUsersSpeechTurn(const LessonTurn& turn, Continuation next) = 0;
  virtual void startReplay(const LessonPart& part, Continuation next) = 0;
  virtual void playUsersSpeechTurn(const LessonTurn& turn, Continuation next) = 0;
  virtual void endPart(const LessonPart& part, Continuation next) = 0;
  virtual void performFinish() = 0;
};

class IPatternPracticeScene {
public:
  virtual ~IPatternPracticeScene() = default;
  virtual void startPart(const LessonPart& part, Continuation next) = 0;
  virtual void startQuestionSpeech(const LessonQuestion& question, Continuation next) = 0;
  virtual void performQuestion(const LessonQuestion& question, Continuation next) = 0;
  virtual void performFinish() = 0;
};

}  // namespace lexoria
