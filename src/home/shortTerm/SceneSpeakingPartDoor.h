#pragma once
// The lessons of one part of the short-term speaking course: the first as a large start button,
// the others as step buttons, with done and fire marks. Back from a task with a finished lesson,
// it plays the done effect on the lesson the server marks.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "memberapi/definitions/StudyHistory.h"
#include "platform/display/text/TextField.h"
#include "home/Visit.h"
#include "shell/SceneContents.h"
#include "shell/SceneEntries.h"

namespace lexoria {

class SceneSpeakingPartDoor : public SceneContents {
public:
  static constexpr const char* PLACE = "LexoriaPackage.shortTerm.SceneSpeakingPartDoor";
  static constexpr const char* SCREEN_ID = "QV_APP_N222";
  static constexpr const char* CACHE_ERROR_CODE = "QV01E-0015-0001";
  static constexpr const char* TYPE_ERROR_CODE = "QV01E-0015-0002";
  static constexpr int MAX_STAR_DRAW_NUMBER = 10;
  static constexpr std::uint32_t PLAY_FLG_ON = 1;

  struct PartStyle {
    std::uint32_t lessonKind;
    const char* partImage;
    double textPosX, imagePosX;
  };
  static const std::array<PartStyle, 4>& PART_STYLE();
  static const PartStyle* styleOf(std::uint32_t kind);
  // The task scene of a lesson id by its type code; none for any other type or an id that
  // does not parse.
  static std::optional<std::string> getTransitionScene(const std::string& lessonId);

  static std::shared_ptr<SceneSpeakingPartDoor> create();
  static void registerClass();
  std::string className() const override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;

  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void exitPausedScene(platform::Event& e) override;

  struct Row {
    std::shared_ptr<ActivatableButton> button;
    std::shared_ptr<ST_LessonHistory> history;
    platform::DisplayObjectPtr stamp, fire;
  };
  const std::vector<Row>& rows() const { return rows_; }
  const platform::TextFieldPtr& partTitle() const { return partTitle_; }
  std::optional<std::size_t> effectRow() const { return effectRow_; }
  bool isDoneEffectRunning() const { return effectRunning_; }
  bool isLessonFinishedArmed() const { return lessonFinished_; }
  // The parameters a tap hands to the task scene.
  LessonEntry lessonEntry(const ST_LessonHistory& row) const;
  void rowTapped(std::size_t index);

private:
  void onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                 const std::optional<std::string>& errorCode, const std::shared_ptr<ShortTermStudyHistory>& history);
  void onSceneStart(const std::vector<std::shared_ptr<ST_LessonHistory>>& rows);
  void createLessonButtons(const std::vector<std::shared_ptr<ST_LessonHistory>>& rows);
  void checkLessonUpdatedAt(const ST_LessonHistory& h);
  void startDoneAnimation(std::size_t index, double dx, double dy);
  void addScreenObject(const platform::DisplayObjectPtr& o);
  std::string helpType() const;

  std::optional<std::string> uniqueId_;
  std::uint32_t courseId_ = 0, monthId_ = 0, lessonKind_ = 12;
  bool lessonFinished_ = false;
  std::vector<Row> rows_;
  std::vector<platform::DisplayObjectPtr> screenObjects_;
  platform::TextFieldPtr partTitle_;
  std::optional<std::size_t> effectRow_;
  double effectDx_ = 0, effectDy_ = 0;
  bool effectRunning_ = false;
  Visit visit_;
};

}  // namespace lexoria
