#pragma once
// What the listening lesson and the listening test share: the stage plan (background, the lesson
// layer with the part and question panels, the screen shown before the lesson, the result board),
// the judging of single, multiple and ordered answers, one question's countdown, answer mark and
// reveal, the part step and the result board's rows.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/flow/LessonTimer.h"
#include "chrome/CommonHeaderBar.h"
#include "chrome/LessonFinishButtons.h"
#include "lesson/lessonDataPlayer/LessonDataPlayer.h"
#include "platform/core/Value.h"
#include "scenes/base/LessonScene.h"
#include "scenes/listening/subControls/ListeningPartDisplay.h"
#include "scenes/listening/subControls/ListeningQuestionDisplay.h"
#include "scenes/result/ResultBoard.h"

namespace lexoria {

class SceneListeningBase : public LessonScene {
public:
  explicit SceneListeningBase(PausedExit pausedExit) : LessonScene(pausedExit) {}
  using Answer = ListeningQuestionDisplay::Answer;
  static constexpr const char* ANSWER_COUNT_ERROR = "number of answers and choices are unmatched in data.json.";

  // The document's answer as choice numbers: an array as it is, a text split at ",", any other
  // value as one number. Raises platform::Error for an answer that names no choice numbers.
  static Answer normalizeAnswer(const platform::Value& answer);
  static bool isAnswersMatchedForSingle(const Answer& answer, const Answer& answered);
  // Sorts both in place.
  static bool isAnswersMatchedForMultiple(Answer& answer, Answer& answered);
  // Raises platform::Error (ANSWER_COUNT_ERROR) when the lengths differ.
  static bool isAnswersMatchedForOrder(const Answer& answer, const Answer& answered);
  // Every question's answer must normalise; raises platform::Error naming the question otherwise.
  static void checkAnswers(const LessonDocument& document);

  // The board row of one question: its Japanese or English text, its sound and its commentary.
  virtual ResultBoard::RowLine resultBoardCallback(const platform::Value& data, const std::string& result);

  const std::shared_ptr<ListeningPartDisplay>& partDisplay() const { return _partDisplay; }
  const std::shared_ptr<ListeningQuestionDisplay>& questionDisplay() const { return _questionDisplay; }
  const std::shared_ptr<ResultBoard>& resultBoard() const { return _resultBoard; }
  // The countdown of the question asked, while it runs.
  const std::shared_ptr<LessonTimer>& countdown() const { return countdown_; }
  const std::shared_ptr<ModalLayer>& answerEffect() const { return answerEffect_; }

  void createScene(platform::Event& e) override;

protected:
  struct Look {
    std::uint32_t background;
    std::uint32_t panel;
    const char* tile;
  };
  // The plan: "backgroundBase" (white), "background" (the look's colour, fading away to show the
  // white), "lessonMain" with "partDisplay" and "questionDisplay", "rehearsalScreen" and
  // "resultBoard", the last two made by the given makers when the scene is created.
  platform::Value listeningPlan(const Look& look, std::function<platform::DisplayObjectPtr()> makeRehearsal,
                                std::function<std::shared_ptr<ResultBoard>()> makeBoard);
  virtual void startLessonMain();
  virtual void startResultBoard(std::function<void()> onComplete = {});

  // Shows a part on the part panel and goes on 1 s after it has appeared.
  void performPartStep(const LessonPart& part, Continuation next,
                       const std::optional<std::string>& partName = std::nullopt, bool isActual = true);
  // One question: countdown, panel, judging, mark, recording (actual questions only) and reveal.
  void performQuestionStep(bool isActual, const LessonQuestion& question, double timeLimit, Continuation next);
  virtual LessonDataPlayer* lessonPlayer() const = 0;

  // The scene's required assets: the atlases given, then the lesson sounds and the help dialog's.
  static platform::Value listeningAssets(std::initializer_list<const char*> atlases);
  // The lesson document of the `lessonData` parameter, its answers checked.
  static platform::Value readDocument(const platform::Value& params, std::string& lessonId);
  // The media of the player just held.
  static platform::Value assetsOf(LessonDataPlayer& player);
  // What both scenes do on entering and after leaving: the device kept awake, the navigation
  // object made (and released).
  void prepareVisit();
  void endVisit();
  // The next button's action (the lesson starts) and the first-visit help's opener.
  std::function<void()> lessonStarter();
  std::function<void()> helpOpener();
  static bool debugSkipTitle();
  std::string lessonTitle() const;

  std::shared_ptr<ListeningPartDisplay> _partDisplay;
  std::shared_ptr<ListeningQuestionDisplay> _questionDisplay;
  std::shared_ptr<ResultBoard> _resultBoard;
  bool lessonMainStarted_ = false;

private:
  // `kind`: the question's `choicesType.LR` (1 single, 2 multiple, 3 ordered).
  void endQuestion(bool isActual, int kind, const Answer& correct, const Answer* answered, Continuation next);
  void dropCountdown();
  void endAnswerEffect();

  std::shared_ptr<LessonTimer> countdown_;
  std::shared_ptr<ModalLayer> answerEffect_;
  std::shared_ptr<bool> questionEnded_;
};

}  // namespace lexoria
