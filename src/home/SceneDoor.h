#pragma once
// The regular course's door: the lessons of one kind (the current issue's for the four skills,
// the chosen level's, stage by stage, for vocabulary and grammar), the done stamps and accuracy,
// the stale-cache test of every row shown, the done effect after a finished lesson and the first
// help of the kind.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "control/ScrollField.h"
#include "home/DoorBase.h"
#include "memberapi/definitions/StudyHistory.h"
#include "memberapi/util/StudyHistoryListWrapper.h"
#include "platform/display/text/TextField.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneDoor : public SceneContents {
public:
  // The error place of the history fetch.
  static constexpr const char* PLACE = "LexoriaPackage.scenes.SceneDoor";
  // Common-error codes of this door: a row whose lesson id does not parse or names a type with
  // no lesson scene, and a failed stale-cache comparison or deletion.
  static constexpr const char* TYPE_ERROR_CODE = "QV01E-0013-0002";
  static constexpr const char* CACHE_ERROR_CODE = "QV01E-0013-0001";

  struct KindStyle {
    std::uint32_t lessonKind;
    const char* screenId;
    std::uint32_t textColor;
  };
  static const std::vector<KindStyle>& LESSON_KIND_STYLE();
  static const KindStyle* styleOf(std::uint32_t kind);
  static std::string helpTypeOf(std::uint32_t kind, std::uint32_t courseId);

  static std::shared_ptr<SceneDoor> create();
  static void registerClass();
  std::string className() const override;

  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void exitPausedScene(platform::Event& e) override;

  // What the screen shows, for tests and the screens tour.
  std::uint32_t lessonKind() const { return lessonKind_; }
  std::uint32_t voGrCurrentStage() const { return voGrCurrentStage_; }
  struct Row {
    std::shared_ptr<ActivatableButton> button;
    std::shared_ptr<SH_LessonHistory> history;
    bool enabled = false;
    platform::DisplayObjectPtr stamp;
  };
  const std::vector<Row>& rows() const { return rows_; }
  const std::shared_ptr<ActivatableButton>& backArrow() const { return backArrow_; }
  const std::shared_ptr<ActivatableButton>& nextArrow() const { return nextArrow_; }
  const platform::TextFieldPtr& stageText() const { return stageText_; }
  const platform::TextFieldPtr& levelText() const { return levelText_; }
  bool isDoneEffectRunning() const { return effectRunning_; }
  // The arrows' tap, as the buttons call it.
  void page(bool next);
  void rowTapped(std::size_t index);

private:
  void fetchHistory();
  void onHistory(bool ok, std::uint32_t code, const std::shared_ptr<StudyHistory>& history);
  void showFailure(std::uint32_t code);
  void buildScreen();
  void buildRows();
  void clearRows();
  void addStageText();
  void decideArrow(bool next);
  void startDoneAnimation(const Row& target);
  void stageChangeDoneAnimaAfter();
  void openHelpOnFirstVisit();
  void gotoHomeWithKind();
  void reenter();
  std::vector<std::uint32_t> playFlagsOf(std::uint32_t stage) const;
  std::string atlas() const;

  std::uint32_t lessonKind_ = DoorBase::KIND_LISTENING;
  std::optional<std::uint32_t> selectLevel_;
  std::uint32_t courseId_ = 0, year_ = 0, month_ = 0;
  std::optional<std::string> uniqueId_;
  std::unique_ptr<StudyHistoryListWrapper> wrapper_;
  std::uint32_t voGrCurrentStage_ = 0;
  std::vector<Row> rows_;
  // Holds the rows when they are more than the screen shows below the stage name.
  std::shared_ptr<ScrollField> rowsField_;
  std::shared_ptr<ActivatableButton> backArrow_, nextArrow_;
  platform::TextFieldPtr stageText_, levelText_;
  std::vector<platform::DisplayObjectPtr> screenObjects_;
  bool effectRunning_ = false;
  bool built_ = false;
  bool alive_ = true;
};

}  // namespace lexoria
