#pragma once
// The first screen of short-term writing: one row per writing training with its theme title and
// an all-cleared stamp; a tap opens the short-term door on that training's month. Back from the
// door with the training whose last lesson the server flags, it plays the done effect on its row.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "memberapi/definitions/StudyHistory.h"
#include "home/Visit.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneWritingTop : public SceneContents {
public:
  static constexpr const char* PLACE = "LexoriaPackage.shortTerm.SceneWritingTop";
  static constexpr const char* SCREEN_ID = "QV_APP_N204";
  static constexpr std::uint32_t ALL_CLEARE_FLG_ON = 1;
  static constexpr int MAX_STAR_DRAW_NUMBER = 10;
  static constexpr double LESSON_BTN_X = 1104, LESSON_BTN_Y = 539, OFFSET_HEIGHT = 182, DONE_X = 36;
  static constexpr std::uint32_t TEXT_COLOR = 0x89B227;  // the kind colour, shaded where it is text

  static std::shared_ptr<SceneWritingTop> create();
  static void registerClass();
  std::string className() const override;
  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;

  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void exitPausedScene(platform::Event& e) override;

  // The rows as shown: by training id compared as text.
  static std::vector<std::shared_ptr<ST_LessonHistory>> sortedRows(std::vector<std::shared_ptr<ST_LessonHistory>> rows);

  struct Row {
    std::shared_ptr<ActivatableButton> button;
    std::shared_ptr<ST_LessonHistory> history;
    platform::DisplayObjectPtr stamp;
  };
  const std::vector<Row>& rows() const { return rows_; }
  // The row that takes the done effect, when one does.
  std::optional<std::size_t> effectRow() const { return effectRow_; }
  bool isDoneEffectRunning() const { return effectRunning_; }
  platform::DisplayObjectPtr byId(const std::string& id) const;
  void rowTapped(std::size_t index);

private:
  void readCourse() const;
  std::string helpType() const;
  void onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                 const std::optional<std::string>& errorCode, const std::shared_ptr<ShortTermStudyHistory>& history);
  void buildRows(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories);
  void startDoneAnimation(std::size_t index);
  void clearRows();

  mutable std::optional<std::uint32_t> courseId_;
  mutable std::optional<std::string> uniqueId_;
  std::vector<Row> rows_;
  std::optional<std::size_t> effectRow_;
  bool effectRunning_ = false;
  Visit visit_;
};

}  // namespace lexoria
