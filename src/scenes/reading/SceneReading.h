#pragma once
// The reading lesson: the rehearsal card, then part by part a passage with its single-choice
// questions under a soft time limit (the countdown stops at a red, pulsing 0 and the question
// stays open), a correct or wrong mark after each answer and the reveal after a wrong one, then
// the result board and the post of the record by the member's course mode. The rehearsal card
// also opens the board as a preview of every question.
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/flow/LessonTimer.h"
#include "chrome/LessonFinishButtons.h"
#include "lesson/constant/SubType.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReading.h"
#include "platform/display/objects/Quad.h"
#include "scenes/base/LessonScene.h"
#include "scenes/reading/ReadingPartDisplay.h"
#include "scenes/reading/ReadingQuestionDisplay.h"
#include "scenes/reading/ReadingResultBoard.h"
#include "scenes/reading/RehearsalReadingScreen.h"

namespace lexoria {

class CommonHeaderBar;

class SceneReading : public LessonScene, public IReadingScene {
public:
  static constexpr const char* MODE_ERROR_CODE = "QV01E-0010-0001";
  static constexpr const char* PAGE_NAME = "Reading";
  static constexpr std::uint32_t COLOR_CREAM = 0xFFF7C9;
  static constexpr double TIME_TO_SLIDE = 0.3;

  static std::shared_ptr<SceneReading> create();
  SceneReading() : LessonScene({.modeId = true}) {}
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;

  // Steps, called by the player.
  void startPart(const LessonPart& part, Continuation next) override;
  void startQuestion(const LessonQuestion& question, double limitTime, Continuation next) override;
  void performFinish() override;

  // The expected answer as a list: a number, a list of numbers, or a text of comma-separated
  // numbers; nullopt for anything else (the document is refused when it loads).
  static std::optional<platform::Array> normalizeAnswer(const platform::Value& answer);
  static bool isAnswersMatchedForSingle(const platform::Array& expected, const platform::Array& chosen);
  ResultBoard::RowLine resultBoardCallback(const platform::Value& question, const std::string& result) const;

  // What the screen holds, for tests and the screens tour.
  const std::shared_ptr<LessonDataPlayerReading>& player() const { return player_; }
  const std::shared_ptr<RehearsalReadingScreen>& rehearsalScreen() const { return rehearsalScreen_; }
  const ReadingPartDisplayPtr& partDisplay() const { return partDisplay_; }
  const ReadingQuestionDisplayPtr& questionDisplay() const { return questionDisplay_; }
  const std::shared_ptr<ReadingResultBoard>& resultBoard() const { return resultBoard_; }
  const std::shared_ptr<platform::Sprite>& lessonMain() const { return lessonMain_; }
  const std::shared_ptr<LessonTimer>& questionTimer() const { return timer_; }
  bool lessonfinished() const { return lessonfinished_; }
  SubType subType() const { return subType_; }

private:
  void startLessonMain();
  void startResultBoard(std::function<void()> arrived);
  void showPreview();
  void answered(const platform::Array& chosen, const platform::Array& expected, Continuation next);
  void post();
  void onPosted(bool posted);
  void restart();
  void slide(const platform::DisplayObjectPtr& target, double toX, std::function<void()> done = {});
  void whiteBackground(bool white);
  void disposeTimer();
  std::string title() const;
  std::string helpType() const;

  std::shared_ptr<LessonDataPlayerReading> player_;
  std::shared_ptr<platform::Quad> background_, backgroundWhite_;
  std::shared_ptr<platform::Sprite> lessonMain_;
  std::shared_ptr<RehearsalReadingScreen> rehearsalScreen_;
  ReadingPartDisplayPtr partDisplay_;
  ReadingQuestionDisplayPtr questionDisplay_;
  std::shared_ptr<ReadingResultBoard> resultBoard_;
  std::shared_ptr<LessonTimer> timer_;
  bool questionAnswered_ = false;
  SubType subType_ = SubType::Unknown;
  std::uint32_t modeId_ = 0;
};

}  // namespace lexoria
