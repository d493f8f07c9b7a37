#pragma once
// The role-play lesson: after the key phrases, every part of the dialogue is played three times:
// the model voices, the member speaking the turns of the member's role (one automatic retry per
// turn), and a replay with the member's own accepted recordings in place of those turns. Then
// the result board lists one rank per member turn and the record is posted ("lesson/post").
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "control/ScrollField.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"
#include "platform/audio/Sound.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/TextField.h"
#include "scenes/rehearsal/RehearsalScreen.h"
#include "scenes/result/ResultBoard.h"
#include "scenes/roleplay/SpeakingLessonScene.h"

namespace lexoria {

class SceneRoleplay : public SpeakingLessonSceneOf<SceneRoleplay, LessonDataPlayerRoleplay>, public IRoleplayScene {
public:
  static constexpr double DELAY_BEFORE_SPEECH = 0.8;
  static constexpr double sceneImageFrameWidth = 589, sceneImageFrameHeight = 375;
  static constexpr double phrasesTableCellHeight = 231, phrasesTableCellSpacing = 7;
  // The band the intertitle stands on, as high as its text box.
  static constexpr std::uint32_t INTERTITLE_PLATE_COLOR = 0x2A2522;
  static constexpr const char* PAGE_NAME = "Roleplay";

  static void registerClass();
  std::string className() const override;

  SceneRoleplay();
  platform::Value requiredAssetsList() const override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;

  // Steps, called by the player.
  void startPart(const LessonPart& part, Continuation next) override;
  void changeScene(const BackgroundChange& entry, Continuation next) override;
  void playTurn(const LessonTurn& turn, Continuation next) override;
  void endPhase(const LessonPart& part, Continuation next) override;
  void startPartQuestion(const LessonPart& part, Continuation next) override;
  void listenUsersSpeechTurn(const LessonTurn& turn, Continuation next) override;
  void startReplay(const LessonPart& part, Continuation next) override;
  void playUsersSpeechTurn(const LessonTurn& turn, Continuation next) override;
  void endPart(const LessonPart& part, Continuation next) override;
  void performFinish() override;

  // What the screen holds, for tests and the screens tour.
  const std::shared_ptr<RehearsalScreen>& rehearsalScreen() const { return rehearsalScreen_; }
  const std::shared_ptr<ResultBoard>& resultBoard() const { return resultBoard_; }
  const std::shared_ptr<ScrollField>& skitView() const { return skitView_; }
  const ActivatableButtonPtr& buttonReplay() const { return buttonReplay_; }
  const std::map<double, std::shared_ptr<platform::Sound>>& recordedUserSpeeches() const { return recordedUserSpeeches_; }
  const std::shared_ptr<platform::Quad>& phraseHilight() const { return phraseHilight_; }
  // The number of the turn highlighted last; -1 after a reset.
  double highlightedTurn() const { return highlightedTurn_; }
  const platform::TextFieldPtr& directiveText() const { return directiveText_; }
  bool lessonfinished() const { return lessonfinished_; }
  std::size_t rowCount() const { return phrases_.size(); }

protected:
  void onScenePrepared() override;
  void visitEnded() override;
  std::vector<platform::DisplayObjectPtr> disposables() const override;
  ResultBoard::RowLine resultBoardCallback(const platform::Value& turn, const std::string& rank) const;

private:
  struct Row {
    std::shared_ptr<platform::Sprite> row;
    platform::TextFieldPtr text;
    double top = 0;
  };
  void drawRows(const LessonPart& part);
  void resetView();
  void highlight(const LessonTurn& turn);
  void showDirective(const std::string& text, Continuation next);
  void hideDirective(Continuation next);
  void setReplayAction(std::function<void()> action);
  // Drops the member turn's closures and the replay button's action.
  void endSpeechTurn();
  void startLessonScreen();
  void showRehearsalResult();
  void bringBoardIn(std::function<void()> arrived);
  void restart();
  std::string title() const;

  std::shared_ptr<platform::Quad> background_, backgroundYellow_, intertitleBackground_, intertitlePlate_, phraseHilight_;
  std::shared_ptr<platform::Sprite> lessonMain_, sceneImageFrame_;
  platform::TextFieldPtr directiveText_, intertitleText_;
  std::shared_ptr<ScrollField> skitView_;
  ActivatableButtonPtr buttonReplay_;
  std::shared_ptr<RehearsalScreen> rehearsalScreen_;
  std::shared_ptr<ResultBoard> resultBoard_;
  std::map<double, Row> phrases_;
  std::map<double, std::shared_ptr<platform::Sound>> recordedUserSpeeches_;
  std::function<void()> replayAction_;
  // The member turn being judged: its listening start and its pause-and-replay, which each
  // hand the replay button the other, and the life of the turn's callbacks.
  struct SpeechTurn {
    std::function<void()> listen, pauseAndReplay;
    Lifetime life;
  };
  // `f` while the scene and the member turn being judged now live.
  template <class F> auto turnGuard(F f) { return guard(speechTurn_->life.guard(std::move(f))); }
  std::unique_ptr<SpeechTurn> speechTurn_;
  bool indicatorHaveResult_ = false;
  double highlightedTurn_ = -1;  // none
};

}  // namespace lexoria
