#pragma once
// The short-term course's door: listening and reading lessons as a grid, one line per training;
// writing, vocabulary and grammar lessons as a list (the last two stage by stage). Done stamps,
// the stale-cache test of every row shown, the done effect after a finished lesson, and for
// writing the training whose last lesson the server flags, handed back to the writing top.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "home/DoorBase.h"
#include "memberapi/definitions/StudyHistory.h"
#include "memberapi/util/StudyHistoryListWrapper.h"
#include "platform/display/text/TextField.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneShortTermDoor : public SceneContents {
public:
  static constexpr const char* PLACE = "LexoriaPackage.shortTerm.SceneShortTermDoor";
  static constexpr const char* CACHE_ERROR_CODE = "QV01E-0014-0001";
  static constexpr const char* TYPE_ERROR_CODE = "QV01E-0014-0002";
  static constexpr int MAX_STAR_DRAW_NUMBER = 10;
  static const std::vector<std::uint32_t>& COLOR_LIST();

  struct KindStyle {
    std::uint32_t lessonKind;
    const char* screenId;
    std::uint32_t textColor;
    double lessonBtnX, lessonBtnY, offsetWidth, offsetHeight, doneX;
    bool grid;
  };
  static const std::vector<KindStyle>& LESSON_KIND_STYLE();
  static const KindStyle* styleOf(std::uint32_t kind);

  // The lesson scene of a lesson id: role plays and every type without a scene give none.
  // Throws LessonID::Error for an id that does not parse.
  static std::optional<std::string> getTransitionScene(const std::string& lessonId);

  struct HistoryRequest {
    std::uint32_t course = 0, year = 0, month = 0;
  };
  static HistoryRequest historyRequest(std::uint32_t kind, std::uint32_t selectLevel, std::uint32_t storedCourse,
                                       std::uint32_t storedYear, std::uint32_t monthId);

  static std::shared_ptr<SceneShortTermDoor> create();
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
    bool enabled = false;
    platform::DisplayObjectPtr stamp;
    std::size_t line = 0, column = 0;
  };
  // What the screen shows, for tests and the screens tour.
  std::uint32_t lessonKind() const { return lessonKind_; }
  std::uint32_t voGrCurrentStage() const { return voGrCurrentStage_; }
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<platform::TextFieldPtr>& lineTitles() const { return lineTitles_; }
  const std::shared_ptr<ActivatableButton>& backArrow() const { return backArrow_; }
  const std::shared_ptr<ActivatableButton>& nextArrow() const { return nextArrow_; }
  const platform::TextFieldPtr& stageText() const { return stageText_; }
  const std::optional<std::string>& writingTopEffectId() const { return writingTopEffectId_; }
  bool isDoneEffectRunning() const { return effectRunning_; }
  bool isDoneEffectWaiting() const { return effectWaiting_; }
  // The parameters a tap on the row hands to its lesson scene.
  platform::Value lessonParameters(const ST_LessonHistory& row) const;
  void page(bool next);
  void rowTapped(std::size_t index);

private:
  void fetchHistory();
  void onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                 const std::optional<std::string>& errorCode, const std::shared_ptr<ShortTermStudyHistory>& history);
  void buildScreen();
  void buildRows();
  void buildGrid(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories);
  void buildList(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories);
  std::shared_ptr<ActivatableButton> makeRowButton(const ST_LessonHistory& h, std::size_t index, double x, double y,
                                                   double nameX, double nameWidth, double nameSize);
  bool takesEffect(const ST_LessonHistory& h);
  void checkCache(const ST_LessonHistory& h);
  void clearRows();
  void addStageText();
  void decideArrow(bool next);
  void startDoneAnimation(std::size_t rowIndex);
  void stageChangeDoneAnimaAfter();
  void openHelpOnFirstVisit();
  std::vector<std::uint32_t> playFlagsOf(std::uint32_t stage) const;
  std::string atlas() const;
  void addScreenObject(const platform::DisplayObjectPtr& o);

  const KindStyle* style_ = nullptr;
  std::uint32_t lessonKind_ = DoorBase::KIND_LISTENING;
  std::optional<std::uint32_t> selectLevel_;
  std::uint32_t storedCourse_ = 0, storedYear_ = 0;
  HistoryRequest request_;
  std::optional<std::string> uniqueId_;
  std::unique_ptr<ShortTermStudyHistoryListWrapper> wrapper_;
  std::uint32_t voGrCurrentStage_ = 0;
  std::vector<Row> rows_;
  std::vector<platform::TextFieldPtr> lineTitles_;
  std::vector<platform::DisplayObjectPtr> screenObjects_;
  std::shared_ptr<ActivatableButton> backArrow_, nextArrow_;
  platform::TextFieldPtr stageText_;
  std::optional<std::string> writingTopEffectId_;
  bool effectRunning_ = false;
  bool effectWaiting_ = false;
  std::shared_ptr<int> visit_ = std::make_shared<int>(0);
};

}  // namespace lexoria
