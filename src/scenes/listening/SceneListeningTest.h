#pragma once
// The listening check test: the information screen, then practice and actual parts with a
// countdown per question (only actual questions count and are recorded), then the test's board
// with the check-test record posted and the part scores filled in over the header.
#include <memory>
#include <string>

#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"
#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "scenes/listening/SceneListeningBase.h"
#include "scenes/listening/rehearsal/ListeningTestInfoScreen.h"
#include "scenes/listening/result/ListeningTestResultBoard.h"

namespace lexoria {

class SceneListeningTest : public SceneListeningBase, public IListeningTestScene {
public:
  static constexpr std::uint32_t BACKGROUND_COLOR = 0xD4ECF6;
  static constexpr std::uint32_t HEADER_COLOR = 0x021664;
  static constexpr const char* HELP_TYPE = "TYPE_ACZZ";

  static std::shared_ptr<SceneListeningTest> create();
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  SceneListeningTest() : SceneListeningBase({.says = PausedExit::Says::Ended}) {}
  platform::Value getSceneSprites() override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;

  void startPart(const LessonPart& part, Continuation next) override;
  void startQuestion(bool isActual, const LessonQuestion& question, double timeLimit, Continuation next) override;
  void performFinish() override;

  const std::shared_ptr<LessonDataPlayerListeningTest>& player() const { return player_; }
  const std::shared_ptr<ListeningTestInfoScreen>& rehearsalScreen() const { return _rehearsalScreen; }
  std::shared_ptr<ListeningTestResultBoard> testBoard() const {
    return std::dynamic_pointer_cast<ListeningTestResultBoard>(_resultBoard);
  }

protected:
  LessonDataPlayer* lessonPlayer() const override { return player_.get(); }
  void post();
  void onPosted(bool ok, std::uint32_t code);

  std::shared_ptr<LessonDataPlayerListeningTest> player_;
  std::shared_ptr<ListeningTestInfoScreen> _rehearsalScreen;
};

}  // namespace lexoria
