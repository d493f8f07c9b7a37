#pragma once
// The writing lesson: part headers, choice and ordering questions, letter-by-letter typing on the
// on-screen or physical keyboard, and pages; each answer is judged and recorded once, and at the
// end the lesson record is posted by course mode and the scene returns to its door.
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/flow/LessonTimer.h"
#include "chrome/CommonHeaderBar.h"
#include "chrome/LessonFinishButtons.h"
#include "scenes/base/LessonScene.h"
#include "scenes/writing/IWritingScene.h"
#include "scenes/writing/LessonDataPlayerWriting.h"
#include "scenes/writing/WritingPartDisplay.h"
#include "scenes/writing/WritingQuestionDisplay.h"
#include "scenes/writing/keyboard/LxFullKeyboard.h"
#include "scenes/writing/keyboard/LxKeyboardInputField.h"

namespace lexoria {

class SceneWriting : public LessonScene, public IWritingScene {
public:
  static constexpr const char* PAGE_NAME = "Writing";
  static constexpr const char* MODE_ERROR_CODE = "QV01E-0009-0001";
  static constexpr double REVEAL_NEXT_DELAY = 3;

  static void registerClass();
  std::string className() const override;
  SceneWriting() : LessonScene({.says = PausedExit::Says::Canceled, .modeId = true}) {}

  platform::Value requiredAssetsList() const override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;

  void startLesson();
  void startPart(SubType subType, platform::Value& part, Continuation next) override;
  void startQuestion(SubType subType, platform::Value& question, double limitTime,
                     Continuation next) override;
  void performFinish() override;
  void activateButtons(bool changeLook = true);
  void deactivateButtons(bool changeLook = true);

  const std::shared_ptr<LessonDataPlayerWriting>& player() const { return player_; }
  const WritingPartDisplayPtr& partDisplay() const { return partDisplay_; }
  const WritingQuestionDisplayPtr& questionDisplay() const { return questionDisplay_; }
  const LxFullKeyboardPtr& keyboard() const { return keyboard_; }
  const LxKeyboardInputFieldPtr& inputField() const { return field_; }
  // A typing key as if pushed on the keyboard.
  void typeKey(const std::string& value);

private:
  struct QuestionStep {
    bool taken = false;
    int kind = 0;
    platform::Array answers;
    Continuation next;
  };
  std::string lessonId() const;
  void removeTyping();
  void openTyping(const platform::Value& question, const std::shared_ptr<QuestionStep>& step);
  void onKey(const std::string& value, const std::shared_ptr<QuestionStep>& step);
  void takeAnswer(const std::shared_ptr<QuestionStep>& step, const platform::Array* answered, bool timedOut);
  void showMark(const std::shared_ptr<QuestionStep>& step, bool correct);
  void disposeTimer();
  // Shows a first-time help of the type once per member, then goes on.
  bool offerHelpOnce(const std::string& type, std::function<void()> then);
  void showHelp(const std::string& type, std::function<void()> then);

  std::shared_ptr<LessonDataPlayerWriting> player_;
  std::shared_ptr<LessonTimer> timer_;
  bool timerWasRunning_ = false;
  WritingPartDisplayPtr partDisplay_;
  WritingQuestionDisplayPtr questionDisplay_;
  std::shared_ptr<const LxKeyboardSkin> skin_;
  LxFullKeyboardPtr keyboard_;
  LxKeyboardInputFieldPtr field_;
  std::shared_ptr<platform::Sprite> lessonLayer_;
  std::shared_ptr<QuestionStep> currentStep_;
};

}  // namespace lexoria
