#pragma once
// Base of every lesson data player: turns the lesson document into a queue of steps, runs one
// step at a time on its scene with a continuation, holds a continuation that arrives while paused
// until resume, keeps one result per answered question and builds from them the result-board
// rows, the lesson and check-test records, the total result and the share of correct answers.
//
// Made through create() of LessonDataPlayerOf, which stores the scene and then builds the queue
// (the construction calls overridable steps, so it is not done in a constructor).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/scene/Lifetime.h"
#include "lesson/LessonID.h"
#include "lesson/constant/SubType.h"
#include "lesson/Stopwatches.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerResult.h"
#include "lesson/lessonDataPlayer/LessonDocument.h"
#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "memberapi/definitions/CheckTest.h"
#include "memberapi/definitions/LessonInfo.h"
#include "platform/core/Value.h"

namespace lexoria {

class LessonDataPlayer : public IPausable, public std::enable_shared_from_this<LessonDataPlayer> {
public:
  static constexpr QuestionResult RESULT_INCORRECT = QuestionResult::Incorrect;
  static constexpr QuestionResult RESULT_CORRECT = QuestionResult::Correct;
  static constexpr QuestionResult RESULT_NONE = QuestionResult::None;
  static constexpr TotalResult TOTALRESULT_INCORRECT = TotalResult::Incorrect;
  static constexpr TotalResult TOTALRESULT_CLEARED = TotalResult::Cleared;
  static constexpr TotalResult TOTALRESULT_PERFECT = TotalResult::Perfect;
  static constexpr TotalResult TOTALRESULT_TRYAGAIN = TotalResult::TryAgain;

  static constexpr const char* TOTAL_TIME = "total time";
  static constexpr const char* QUESTION = "question";

  // The numbers sent to the member server.
  static std::uint32_t API_VALUE_FOR_RESULT(QuestionResult result);
  static std::uint32_t API_VALUE_FOR_TOTALRESULT(TotalResult totalResult);

  struct Result {
    platform::Array indexes;
    QuestionResult result = QuestionResult::None;
    double time = 0;  // seconds
    platform::Value data;
    std::optional<int> selectedOption;
    std::optional<double> confidence;
    std::optional<int> speechNum;
  };

  // One queued step; `operation` names the scene method it calls.
  struct Step {
    std::string operation;
    std::function<void(const Continuation&)> run;
  };
  using Queue = std::deque<Step>;

  ~LessonDataPlayer() override = default;
  LessonDataPlayer(const LessonDataPlayer&) = delete;
  LessonDataPlayer& operator=(const LessonDataPlayer&) = delete;

  const LessonID& lessonId() const { return lessonId_; }
  // The document, parsed when the player was made.
  LessonDocument& lessonData() { return data_; }
  const LessonDocument& lessonData() const { return data_; }
  // The document's `subtype` letters, read when the player was made.
  SubType subType() const { return subType_; }
  virtual std::vector<std::string> getResourcesList();
  int numberOfQuestions() const { return numberOfQuestions_; }
  virtual void dispose();

  virtual void start();
  // The continuation every step receives.
  virtual void next();

  bool isPaused() const override { return isPaused_; }
  void pause() override;
  void resume() override;

  virtual void addResult(QuestionResult result, int selectedOption = -1);
  virtual void addResultForSpeech(double confidence, int speechNum, int selectedOption = -1);
  virtual void addResultForSpeechWithTime(double confidence, int speechNum, double seconds, int selectedOption = -1);

  virtual platform::Array getResultForResultBoardContent() const;
  virtual platform::Array getResultForRehearsalBoardContent(const platform::Array& objects) const;
  virtual LessonInfo getResultAsLessonInfo() const;
  virtual CheckTest getResultAsCheckTest() const;
  virtual TotalResult getTotalResult() const;
  // Correct results over all results; 0 with no results.
  virtual double getTotalClearedRate() const;

  const std::vector<Result>& results() const { return results_; }
  const Queue& queue() const { return queue_; }
  // The names of the steps still queued (diagnostics and tests).
  std::vector<std::string> queuedOperations() const;

protected:
  // Parses the document (LessonDocumentError when it is malformed) and checks that it is the
  // lesson's own.
  LessonDataPlayer(platform::Value document, const std::string& lessonId);
  // Builds the queue; called by create() after construction.
  void init();

  virtual Queue queueFromData(LessonDocument& document);
  virtual void dispatchQueue(Step& step);
  virtual void finish() {}
  virtual void resetResults();
  void setCurrentPart(platform::Value index) { setIndex(0, std::move(index)); }
  virtual void setCurrentQuestion(platform::Value index, const platform::Value* question);
  void setIndex(std::size_t position, platform::Value value);
  // What the part and question steps of most players do when they run: part `pi` made the
  // current part by its number, or question `qi` of it the current question; each gives the
  // object to hand the scene.
  const LessonPart& enterPart(std::size_t pi);
  const LessonQuestion& enterQuestion(std::size_t pi, std::size_t qi);
  // The media at the key paths, resolved against the lesson's folders, each once.
  std::vector<std::string> extractResourcePathesFrom(const LessonDocument& document,
                                                     const std::vector<std::string>& keyPaths) const;
  std::string resultBoardResultFromResult(const Result& r) const;
  // A one-shot continuation that reaches this player only while it lives.
  Continuation makeContinuation();
  // The objects a result carries to the result board (and the writing scenes still read): a
  // part's, question's or turn's own keys with what the player wrote, or the whole document.
  static platform::Value jsonOf(const LessonPart& part) { return part.json(); }
  static const platform::Value& jsonOf(const LessonQuestion& question) { return question.json(); }
  static const platform::Value& jsonOf(const LessonTurn& turn) { return turn.json_; }
  static platform::Value jsonOf(const LessonDocument& document) { return document.json(); }
  // Keeps the object a step hands its scene (a part's or question's json()) for the player's
  // life, since scenes hold on to it by reference.
  platform::Value& stepArgument(platform::Value object);
  // The object of part `index` for players whose scenes keep pointers to parts; the objects are
  // made once, on first use, and stay put until dispose.
  platform::Value* partObject(std::size_t index);

  LessonDocument data_;
  LessonID lessonId_;
  SubType subType_ = SubType::Unknown;
  Queue queue_;
  int numberOfQuestions_ = 0;
  bool isPaused_ = false;
  bool isNextBlockedByPause_ = false;
  Stopwatches stopwatches;
  platform::Array currentQuestionIndexes;
  platform::Value currentQuestionData;
  std::vector<Result> results_;

private:
  void record(Result r);
  std::deque<platform::Value> stepArguments_;
  std::deque<platform::Value> partObjects_;
  bool disposed_ = false;
  std::string itemSerialSource(const Result& r) const;
  // The steps' continuations do nothing once the player has gone.
  Lifetime life_;
};

// Randomly permuted 0..n-1 (every order equally likely).
std::vector<std::size_t> shuffledIndexes(std::size_t n);
// 0..n-1 in order, or shuffled.
std::vector<std::size_t> playOrder(std::size_t n, bool shuffle);
// Indexes into a part's questions: shuffled, or (sorting the part's list) by `questionNo`.
std::vector<std::size_t> questionOrder(LessonPart& part, bool shuffle);
// Sorts an array of objects in place by a numeric member, keeping equal ones in order.
void sortByNumber(platform::Value& array, const char* key);

}  // namespace lexoria
