#pragma once
// The result-board bench: a listening lesson played through its data player without showing a
// question, with made-up speech scores and choice results for every question, ending on the
// listening scene's result board with rows of both question texts and wrong answers in red.
// Entered from the developer menu without lesson parameters, it posts nothing and its finish
// and quit buttons return to the developer menu.
#include <memory>
#include <string>

#include "scenes/listening/SceneListening.h"

namespace lexoria {

class SceneTestResultBoard : public SceneListening {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestResultBoard";
  static constexpr const char* LESSON_ID = "R201604LRLA03";
  static constexpr std::uint32_t NG_COLOR = 0xE72412;
  static constexpr const char* NO_TEXT = "(問題文がなし)";

  static std::shared_ptr<SceneTestResultBoard> create();
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;
  bool shouldWaitBeforeChangeScene(const platform::Value& params, std::function<void(bool)> resumeChange) override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitPausedScene(platform::Event& e) override;

  void startPart(const LessonPart& part, Continuation next) override;
  void startQuestion(const LessonQuestion& question, double timeLimit, Continuation next) override;
  void performFinish() override;
  ResultBoard::RowLine resultBoardCallback(const platform::Value& data, const std::string& result) override;

  int questionCounter() const { return counter_; }
  // True when the scene parameters carry what the post and the door need.
  bool hasLessonParameters() const;

private:
  static platform::Value withLesson(const platform::Value& params);
  int counter_ = 0;
};

}  // namespace lexoria
