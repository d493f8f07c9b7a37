#pragma once
// The scene both doors are: the kind's screen picture and its help, the help and close buttons,
// the stage picked first with its name and arrows for vocabulary and grammar, the rows of the
// stage on show, the stage change under the done effect's white-out, the first-visit help, and
// a tap on a row opening its lesson. What differs between the doors is data (`Look`) and two
// hooks: how the history is fetched and how a stage's rows are laid out.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/stage/Placement.h"
#include "home/DoorBase.h"
#include "home/Visit.h"
#include "platform/display/text/TextField.h"
#include "shell/SceneContents.h"
#include "shell/SceneEntries.h"

namespace lexoria {

// Wrapper: the door's history list (StudyHistoryListWrapper or its short-term twin).
template <class Wrapper>
class DoorScene : public SceneContents {
public:
  using History = typename std::invoke_result_t<decltype(&Wrapper::getLessonHistory), const Wrapper&, std::uint32_t,
                                                std::uint32_t>::value_type::element_type;

  struct Row {
    std::shared_ptr<ActivatableButton> button;
    std::shared_ptr<History> history;
    bool enabled = false;
    platform::DisplayObjectPtr stamp;
    std::size_t line = 0, column = 0;
  };

  // A kind the door shows: its screen's picture set and its text colour.
  struct Kind {
    std::uint32_t lessonKind;
    const char* screenId;
    std::uint32_t textColor;
  };
  struct Look {
    const char* sceneName;
    // Where the door leaves for, and whether the home is told the kind to show.
    const char* homeScene;
    bool homeTakesKind;
    std::vector<Kind> kinds;
    const char* closeButton;
    // The arrows' centres; the stage name's centre and box (it grows from its centre).
    Placement backArrow, nextArrow, stageText;
    std::uint32_t stageTextColor;
    // The chosen level's name above the stage (the regular course's vocabulary and grammar).
    bool showsLevelName;
    // Whether a role play's row opens its lesson, and the common error of a row that opens none.
    bool roleplayOpens;
    const char* typeErrorCode;
  };

  std::string className() const override { return look_.sceneName; }
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void exitPausedScene(platform::Event& e) override;

  // What the screen shows, for tests and the screens tour.
  std::uint32_t lessonKind() const { return entry_.lessonKind; }
  const DoorEntry& entry() const { return entry_; }
  std::uint32_t voGrCurrentStage() const { return voGrCurrentStage_; }
  const std::vector<Row>& rows() const { return rows_; }
  const std::shared_ptr<ActivatableButton>& backArrow() const { return backArrow_; }
  const std::shared_ptr<ActivatableButton>& nextArrow() const { return nextArrow_; }
  const platform::TextFieldPtr& stageText() const { return stageText_; }
  const platform::TextFieldPtr& levelText() const { return levelText_; }
  bool isDoneEffectRunning() const { return effectRunning_; }
  // The arrows' and rows' taps, as the buttons call them.
  void page(bool next);
  void rowTapped(std::size_t index);
  // What a tap on the row hands to its lesson scene.
  virtual LessonEntry lessonEntry(const History& row) const = 0;
  // The lesson scene of a lesson id; none for a type the door opens nothing for. Throws
  // LessonID::Error for an id that does not parse.
  std::optional<std::string> sceneOf(const std::string& lessonId) const;

protected:
  explicit DoorScene(Look look) : look_(std::move(look)) {}

  // Hook: fetches the history of the entered kind; ends in historyArrived or a failure dialog.
  virtual void requestHistory() = 0;
  // Hook: lays out the rows of the stage on show (rows_ is empty) and starts the done effect
  // of a row that takes it.
  virtual void placeRows(const std::vector<std::shared_ptr<History>>& histories) = 0;
  // The screen's picture under everything; the default fills the stage with "background".
  virtual void addBackdrop(const std::string& atlas);

  void historyArrived(std::unique_ptr<Wrapper> wrapper);
  // Callbacks of this visit: they do nothing once the door has left (a re-entry through the
  // pass-through scene is a new visit of the same instance) or is gone.
  template <class F> auto duringVisit(F f) { return visit_.guard(std::move(f), weak_from_this()); }
  template <class O, class M, class... B> auto visitBind(O* self, M method, B... bound) {
    return visit_.bind(self, method, std::move(bound)...);
  }

  // A played row flagged by the server takes the done effect once after a finished lesson.
  bool takesEffect(const History& h);
  // A finished stage-kind lesson whose stage the server moved on: the effect's white-out shows
  // the new stage.
  bool stageChanges() const;
  void stageChangeDoneAnimaAfter();
  void effectEnded() { effectRunning_ = false; }
  void addScreenObject(const platform::DisplayObjectPtr& o);
  // Something laid out with the rows and gone with them.
  void addRowObject(const platform::DisplayObjectPtr& o) { rowObjects_.push_back(o); }
  std::vector<std::uint32_t> playFlagsOf(std::uint32_t stage) const;
  const Kind* kind() const { return kind_; }
  std::string atlas() const { return kind_ ? kind_->screenId : ""; }
  std::uint32_t textColor() const { return kind_ ? kind_->textColor : 0; }
  const Kind* kindOf(std::uint32_t lessonKind) const;
  void goHome();

  const Look look_;
  DoorEntry entry_;
  std::optional<std::string> uniqueId_;
  std::uint32_t courseId_ = 0, year_ = 0, month_ = 0;
  std::unique_ptr<Wrapper> wrapper_;
  std::uint32_t voGrCurrentStage_ = 0;
  std::vector<Row> rows_;
  bool effectRunning_ = false;

private:
  void buildScreen();
  void buildRows();
  void clearRows();
  void addStageText();
  void decideArrow(bool next);
  void openHelpOnFirstVisit();
  std::string helpType() const;

  const Kind* kind_ = nullptr;
  std::vector<platform::DisplayObjectPtr> screenObjects_, rowObjects_;
  std::shared_ptr<ActivatableButton> backArrow_, nextArrow_;
  platform::TextFieldPtr stageText_, levelText_;
  Visit visit_;
};

}  // namespace lexoria
