#pragma once
// The closing list of a lesson: one row per question with its text, a voice button and the
// result's mark, the finish and retry buttons (or back-to-rehearsal for the question preview),
// and the score chart that counts up in the middle and docks over the header's corner.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/IActivatable.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ScoreChart.h"
#include "control/ScrollField.h"
#include "platform/core/Event.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ButtonsModalDialog;
class CommentaryView;
class ModalDialog;

class ResultBoard : public platform::Sprite, public OwnedCallbacks<ResultBoard>, public IActivatable {
public:
  static constexpr const char* RESULT_OK = "RESULT_OK";
  static constexpr const char* RESULT_NG = "RESULT_NG";
  static constexpr const char* RESULT_SPEECH_SUPER = "RESULT_SPEECH_SUPER";
  static constexpr const char* RESULT_SPEECH_GOOD = "RESULT_SPEECH_GOOD";
  static constexpr const char* RESULT_SPEECH_OK = "RESULT_SPEECH_OK";
  static constexpr const char* RESULT_SPEECH_NG = "RESULT_SPEECH_NG";
  static constexpr const char* RESULT_NONE = "RESULT_NONE";
  static constexpr double TEXT_MAXWIDTH = 1366;

  static constexpr double FIRST_GAP = 17, GROUP_GAP = 7, ROW_GAP = 3;
  static constexpr double LIST_X = 100, LIST_Y = 150, LIST_WIDTH = 2008, LIST_HEIGHT = 880;
  static constexpr double HEADLINE_HEIGHT = 56, HEADLINE_SIZE = 43;
  // A question cell starts at CELL_LEFT, or right of the part-number column; its text at TEXT_LEFT.
  static constexpr double CELL_LEFT = 17, PART_COLUMN = 96, TEXT_LEFT = 121;
  // A row is as tall as its text and CELL_PADDING above and below it, and at least CELL_MIN_HEIGHT.
  static constexpr double MARK_CELL = 300, CELL_MIN_HEIGHT = 176, CELL_PADDING = 50;
  // The room a mark leaves to its cell's edges; a larger mark is scaled down to fit.
  static constexpr double MARK_MARGIN = 18;
  static constexpr double BUTTONS_Y = 1130;
  static constexpr double CORNER_SIZE = 150;  // the white square the chart docks in
  static constexpr double CHART_RADIUS = 300;
  // The rim of the chart's whole circle: its colour and its inner radius per radius.
  static constexpr std::uint32_t RIM_COLOR = 0xB9D0EC;
  static constexpr double RIM_INNER = 0.94;
  static constexpr double EXPLANATION_WIDTH = 200;
  static constexpr double COMMENTARY_MARGIN = 30;

  // The scene's row callback: (the row's data, its mark key) gives {text, speech, popup}.
  struct RowLine {
    platform::DisplayObjectPtr text;
    std::optional<std::string> speech;
    platform::Value popup;
  };
  using RowCallback = std::function<RowLine(const platform::Value& data, const std::string& result)>;
  // A row's question text in the board's result style, wrapped at TEXT_MAXWIDTH.
  static platform::DisplayObjectPtr rowText(const std::string& text, bool english);

  ResultBoard(platform::JugglerPtr scheduler, RowCallback rowCallback, std::uint32_t borderColor,
              const std::optional<std::string>& headline = std::nullopt);
  ~ResultBoard() override;

  void setContents(platform::Array rows);
  void clear();

  void activate(bool changeLook = true) override;
  void deactivate(bool changeLook = true) override;
  bool isActive() const override { return _finishButton->isActive(); }

  void showNormalBtn();
  void showBackToRehearsalBtn();
  void showScore(double score);

  std::function<void()> onQuitButtonPushed;
  std::function<void()> onRetryButtonPushed;
  std::function<void()> onBackToRehearsalPushed;

  // The picture of a mark key; empty for RESULT_NONE and unknown keys.
  static std::string markTexture(const std::string& result);

  const std::shared_ptr<ScrollField>& scrollField() const { return _scrollField; }
  const std::shared_ptr<platform::Sprite>& contents() const { return _contents; }
  const std::shared_ptr<platform::Sprite>& headerOverlay() const { return _headerOverlay; }
  const std::vector<ActivatableButtonPtr>& playButtons() const { return _playButtons; }
  const ActivatableButtonPtr& finishButton() const { return _finishButton; }
  const ActivatableButtonPtr& tryAgainButton() const { return _tryAgainButton; }
  const ActivatableButtonPtr& backToRehearsalButton() const { return _backToRehearsalButton; }
  const std::shared_ptr<ScoreChart>& scoreChart() const { return chart_; }
  const std::shared_ptr<platform::Quad>& cornerSquare() const { return corner_; }
  const std::shared_ptr<ButtonsModalDialog>& retryDialog() const { return retryDialog_; }
  const std::shared_ptr<ModalDialog>& commentaryDialog() const { return commentaryDialog_; }
  const std::shared_ptr<CommentaryView>& commentaryView() const { return commentaryView_; }
  // The rows as last drawn, with their gaps.
  const platform::Array& drawnRows() const { return rows_; }

protected:
  virtual void prepareResultsForDraw(platform::Array& rows);
  virtual double drawResult(platform::Value& row, platform::DisplayObjectContainer& container, double offset);
  virtual void drawCellBackgroundForQuestion(bool hasPartNo, double cellHeight, double offset,
                                             platform::DisplayObjectContainer& container);
  virtual void drawPartNo(int partNo, double cellHeight, double offset, platform::DisplayObjectContainer& container);
  virtual void setHeaderOverlay();
  // The scrolling popup with the commentary's view; the list stays still while it is open.
  virtual void openCommentaryPopup(const platform::Value& commentary);
  // A score chart with the rim of its whole circle, so that a part score reads as a part of the
  // gauge also on a white ground; and the tween that takes the rim along to a new radius.
  static std::shared_ptr<ScoreChart> rimmedChart(double radius);
  static platform::TweenPtr rimTween(const std::shared_ptr<ScoreChart>& chart, double radius, double time);

  platform::JugglerPtr _juggler;
  std::shared_ptr<ScrollField> _scrollField;
  std::shared_ptr<platform::Sprite> _headerOverlay;

private:
  void registerScrollLockEvent();
  void askRetry();
  static ActivatableButtonPtr button(const char* texture);

  RowCallback _resultLineCallback;
  std::uint32_t borderColor_;
  std::shared_ptr<platform::Sprite> _contents;
  std::vector<ActivatableButtonPtr> _playButtons;
  ActivatableButtonPtr _finishButton, _tryAgainButton, _backToRehearsalButton;
  std::shared_ptr<ScoreChart> chart_;
  std::shared_ptr<platform::Quad> corner_;
  std::shared_ptr<ButtonsModalDialog> retryDialog_;
  std::shared_ptr<ModalDialog> commentaryDialog_;
  std::shared_ptr<CommentaryView> commentaryView_;
  platform::Array rows_;
  std::weak_ptr<platform::DisplayObjectContainer> lockSource_;
  platform::Listener onLock_, onUnlock_;
};

using ResultBoardPtr = std::shared_ptr<ResultBoard>;

}  // namespace lexoria
