#pragma once
// The scene of the listening-and-reading lessons: the key phrases first (with a review of every
// question on the result board), then the lesson part by part and question by question, then the
// result board with the lesson record posted in the member's course mode.
#include <memory>
#include <string>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "scenes/listening/SceneListeningBase.h"
#include "scenes/rehearsal/RehearsalScreen.h"

namespace lexoria {

class SceneListening : public SceneListeningBase, public IListeningScene {
public:
  static constexpr const char* POST_MODE_ERROR_CODE = "QV01E-0011-0001";
  static constexpr std::uint32_t BACKGROUND_COLOR = 0xFFF7C9;

  static std::shared_ptr<SceneListening> create();
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  SceneListening() : SceneListeningBase({.modeId = true}) {}
  platform::Value getSceneSprites() override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;

  void startPart(const LessonPart& part, Continuation next) override;
  void startQuestion(const LessonQuestion& question, double timeLimit, Continuation next) override;
  void performFinish() override;

  const std::shared_ptr<LessonDataPlayerListening>& player() const { return player_; }
  const std::shared_ptr<RehearsalScreen>& rehearsalScreen() const { return _rehearsalScreen; }
  bool lessonFinished() const { return lessonfinished_; }

protected:
  LessonDataPlayer* lessonPlayer() const override { return player_.get(); }
  void startReview();
  void post();
  void onPosted(bool posted);

  std::shared_ptr<LessonDataPlayerListening> player_;
  std::shared_ptr<RehearsalScreen> _rehearsalScreen;

private:
};

}  // namespace lexoria
