/*
 * Declares the scene as both a lesson screen and the IWordSortScene that its data player drives.
 * The player calls the overrides taking a Continuation, and the scene must call that continuation
 * for the lesson to move on. The answer in progress is shared by the push methods, the countdown
 * and performCorrect through pushed_, blankButtons_ and judged_. The display objects are created
 * in createScene, so the other scene steps rely on it having run.
 */
#pragma once
// The word-sort and fill-in-the-blank lesson: key phrases on the rehearsal screen, then per
// question a sentence with blanks filled left to right from a shuffled word pool (undo, clear,
// OK, or the countdown), a mark, the correct sentence filled in and spoken; at the end a result
// board and the posted record. The rehearsal screen also opens a review board of all questions.
#include <memory>
#include <string>
#include <vector>

#include "chrome/CommonHeaderBar.h"
#include "chrome/LessonFinishButtons.h"
#include "control/ActivatableButtonWithProperty.h"
#include "WyPlatform/flow/LessonTimer.h"
#include "scenes/rehearsal/RehearsalScreen.h"
#include "scenes/result/ResultBoard.h"
#include "scenes/writing/wordsort/IWordSortScene.h"
#include "scenes/writing/wordsort/LessonDataPlayerWordSortsAndFillInTheBlanks.h"
#include "shell/QuestionReminder.h"
#include "scenes/base/LessonScene.h"

namespace lexoria {

class SceneWordSortsAndFillInTheBlanks : public LessonScene, public IWordSortScene {
public:
  static constexpr const char* PAGE_NAME = "WordSortsAndFillInTheBlanks";
  static constexpr const char* MODE_ERROR_CODE = "QV01E-0012-0001";
  static constexpr const char* ATLAS = "v1_word_sorts_0";
  // In seconds: the wait before a question is laid out, the time the completed sentence stays when
  // it has no speech, and the length of a screen slide.
  static constexpr double INTRO_DELAY = 1.8, AFTER_MARK_WAIT = 3, SLIDE_TIME = 0.3;

  static void registerClass();
  std::string className() const override;
  SceneWordSortsAndFillInTheBlanks() : LessonScene({.modeId = true}) {}

  platform::Value requiredAssetsList() const override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;
  void onEnterFrame(double seconds) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;

  void startPart(platform::Value& part, Continuation next) override;
  void performQuestionIntro(platform::Value& part, platform::Value& question, Continuation next) override;
  void performQuestion(platform::Value& question, double timeLimit, Continuation next) override;
  // Reached from OK and from the countdown at zero. It returns without effect while paused or once
  // the question is judged.
  void performCorrect(const platform::Value& question, Continuation next);
  void performFinish() override;
  void cleanQuestionAndChoices();
  // Also hides the lesson area; willEnterScene shows it again. Use cleanQuestionAndChoices between
  // questions.
  void cleanup();

  // For tests and the tour.
  const std::shared_ptr<LessonDataPlayerWordSortsAndFillInTheBlanks>& player() const { return player_; }
  // In reading order of the sentence, while choiceButtons follows the shuffled pool and
  // pushedButtonsList the order of pushing.
  const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& blankButtons() const { return blankButtons_; }
  const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& choiceButtons() const { return choiceButtons_; }
  const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& pushedButtonsList() const { return pushed_; }
  const ActivatableButtonPtr& okButton() const { return okButton_; }
  const ActivatableButtonPtr& undoButton() const { return undoButton_; }
  const ActivatableButtonPtr& clearButton() const { return clearButton_; }
  const RehearsalScreenPtr& rehearsalScreen() const { return rehearsalScreen_; }
  const ResultBoardPtr& resultBoard() const { return resultBoard_; }
  const platform::TextFieldPtr& partsNo() const { return partsNo_; }
  const platform::TextFieldPtr& partsText() const { return partsText_; }
  const platform::TextFieldPtr& translatedText() const { return translatedText_; }
  const std::shared_ptr<platform::Sprite>& lessonArea() const { return lessonArea_; }
  const QuestionReminder& questionReminder() const { return reminder_; }
  bool lessonfinished() const { return lessonfinished_; }
  void pushWord(const std::shared_ptr<ActivatableButtonWithProperty>& word);
  void pushUndo();
  void pushClear();

private:
  void layoutQuestionArea(const platform::Value& question, double translationSize, double blankSize, double textSize);
  void layoutChoice(const platform::Value& question, double fontSize);
  // Leaving out the choice changes the text alone and keeps the choice stored in the blank.
  void blanksSetting(std::size_t index, const std::string& text, const platform::Value& choice = platform::Value());
  static double getScale(double widthRatio, double heightRatio);
  void startResultBoard(std::function<void()> onComplete);
  ResultBoard::RowLine resultBoardCallback(const platform::Value& question, const std::string& result);
  void startReview();
  void post();
  void setWordsActive(bool active);
  std::string title() const;

  // Null before getDisplayAssetsList and after didExitScene has released it, so users test it
  // first.
  std::shared_ptr<LessonDataPlayerWordSortsAndFillInTheBlanks> player_;
  RehearsalScreenPtr rehearsalScreen_;
  ResultBoardPtr resultBoard_;
  std::shared_ptr<platform::Sprite> lessonArea_, sentenceSprite_, poolSprite_;
  platform::TextFieldPtr partsNo_, partsText_, translatedText_;
  ActivatableButtonPtr okButton_, undoButton_, clearButton_;
  // These lists share buttons: blankButtons_ is a subset of allQuestionButtons_, and pushed_ of
  // choiceButtons_. The i-th entry of pushed_ fills the i-th blank.
  std::vector<std::shared_ptr<ActivatableButtonWithProperty>> blankButtons_, choiceButtons_, pushed_, allQuestionButtons_;
  // Exists only while a question is open; reset on judging and on leaving the scene.
  std::shared_ptr<LessonTimer> lessonTimer_;
  QuestionReminder reminder_;
  // Starts true so that nothing can be pushed or judged before performQuestion opens the first
  // question.
  bool judged_ = true;
  bool pausedNow_ = false;
  // The open question and its continuation, kept for the OK button and the countdown.
  platform::Value currentQuestion_;
  Continuation currentNext_;
};

}  // namespace lexoria
