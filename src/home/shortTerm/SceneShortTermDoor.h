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

#include "home/DoorScene.h"
#include "memberapi/definitions/StudyHistory.h"
#include "memberapi/util/StudyHistoryListWrapper.h"

namespace lexoria {

class SceneShortTermDoor : public DoorScene<ShortTermStudyHistoryListWrapper> {
public:
  static constexpr const char* PLACE = "LexoriaPackage.shortTerm.SceneShortTermDoor";
  static constexpr const char* CACHE_ERROR_CODE = "QV01E-0014-0001";
  static constexpr const char* TYPE_ERROR_CODE = "QV01E-0014-0002";
  static constexpr int MAX_STAR_DRAW_NUMBER = 10;

  // Where a kind's rows lie: a grid's first button and steps, or a list's, and the done stamp.
  struct Layout {
    std::uint32_t lessonKind;
    double lessonBtnX, lessonBtnY, offsetWidth, offsetHeight, doneX;
    bool grid;
  };
  static const Layout* layoutOf(std::uint32_t kind);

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
  SceneShortTermDoor();

  void exitPausedScene(platform::Event& e) override;

  // What the screen shows, for tests and the screens tour.
  const std::vector<platform::TextFieldPtr>& lineTitles() const { return lineTitles_; }
  const std::optional<std::string>& writingTopEffectId() const { return writingTopEffectId_; }
  bool isDoneEffectWaiting() const { return effectWaiting_; }
  LessonEntry lessonEntry(const ST_LessonHistory& row) const override;

private:
  void requestHistory() override;
  void placeRows(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories) override;
  void addBackdrop(const std::string& atlas) override;
  void onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                 const std::optional<std::string>& errorCode, const std::shared_ptr<ShortTermStudyHistory>& history);
  void buildGrid(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories);
  void buildList(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories);
  std::shared_ptr<ActivatableButton> makeRowButton(const ST_LessonHistory& h, std::size_t index, double x, double y,
                                                   const Placement& nameAt, double nameSize);
  void addStamp(Row& row);
  void startDoneAnimation(std::size_t rowIndex);

  const Layout* layout_ = nullptr;
  HistoryRequest request_;
  std::vector<platform::TextFieldPtr> lineTitles_;
  std::optional<std::string> writingTopEffectId_;
  bool effectWaiting_ = false;
};

}  // namespace lexoria
