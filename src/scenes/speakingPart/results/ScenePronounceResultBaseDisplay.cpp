/*
 * Lays out a result board for one part and fills its scroll field with a row per question record.
 * build() runs once and makes the fixed pieces, updateUI() adds the rows, and resetUI() disposes
 * them. Since updateUI() appends from y 0 without clearing, resetUI() has to come before a second
 * fill. Taps in the rows come back through retryRow(), and reports of their sound bars through
 * setActiveSeekBar(), which keeps a non-owning pointer to one bar. Close and help pause the board
 * while their dialog is up.
 */
#include "scenes/speakingPart/results/ScenePronounceResultBaseDisplay.h"

#include <algorithm>
#include <utility>

#include "lesson/ReadableInk.h"
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "dialog/PronounceHelpDialog.h"
#include "lesson/LessonID.h"
#include "lesson/speakingResult/ScenePronounceBPartTypeId.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

using platform::Value;
using Board = ScenePronounceResultBaseDisplay;

namespace {
constexpr std::uint32_t kFill = 0xB8E3FF;
// The total stands on the header band, white like the title (the light blue did not read there).
constexpr std::uint32_t kScoreColor = ink::kWhite;
// A board with the total's heading centres its title on x 845, left of the heading (a title too
// long for that keeps clear of it); one without centres it on the view, as the question
// displays do.
constexpr double kHeadingX = 1388, kTitleCentreBesideHeading = 845, kTitleGap = 60;
// The board's numbers besides its header band's: the bottom band, the question field (the list
// kind's as wide as the view, the chart kind's clear of the header band), the OK button, the
// directive, the total's heading and the title.
constexpr struct {
  double bottomBandHeight = 210;
  Placement listField{0, 380};
  // The field is 1880 wide, half of which is 940, so this x of 164 centres it on 1104 and its
  // right edge falls at 2044.
  Placement chartField{1104 - 940, 170};
  Placement ok{1989, 1147, Anchor::Centre};
  Placement message{160, 190};
  Placement heading{kHeadingX, 64, Anchor::Left};
  double titleY = 35;
} AT;

platform::TextFieldPtr text(double size, std::uint32_t color = 0x3F3430) {
  auto t = TypeWriter::textField(" ", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR,
                                 Value{{"size", size}, {"color", color}});
  t->setTouchable(false);
  return t;
}
}  // namespace

Board::ScenePronounceResultBaseDisplay(PausableJugglerPtr scheduler, SceneCallback callback, RetryCallback onRetry)
    : _scheduler(std::move(scheduler)), _callback(std::move(callback)), _onRetry(std::move(onRetry)) {}

// Kept out of the constructor because it asks isList() and hasScore(), which are pure virtual here
// and answer only once the derived board is constructed.
void Board::build() {
  const auto& view = ApplicationView::view();
  const double left = view ? view->fullLeft() : 0;
  const double width = view ? view->fullWidth() : ApplicationView::kLogicalWidth;
  const double height = ApplicationView::kLogicalHeight;
  // The height of this image sets the height of the top band. It is added after the bands so that
  // it draws over them.
  auto parts = ResourcesSplitSpriteManager::getImage("bg-2_n229_n233_n235");
  auto top = platform::make<platform::Quad>(width, parts->height(), kFill);
  top->setX(left);
  auto bottom = platform::make<platform::Quad>(width, AT.bottomBandHeight, kFill);
  bottom->setPosition(left, (view ? view->fullBottom() : height) - AT.bottomBandHeight);
  for (const auto& band : {top, bottom}) {
    band->setTouchable(false);
    addChild(band);
  }
  parts->setTouchable(false);
  addChild(parts);

  if (isList()) {
    questionScrollField_ = ScrollField::create(2208, 662, 2208, 1000, 0xFFFFFF, 0, _scheduler);
    // As wide as the view, so at its left edge: centred on 1154 it would run 50 past the right edge.
    place(*questionScrollField_, AT.listField);
  } else {
    // The 380 is the field's top of 170 plus the bottom band's 210, so the field ends at height -
    // 210.
    questionScrollField_ = ScrollField::create(1880, height - 380, 1880, 2500, 0xFFFFFF, 0, _scheduler);
    // Clear of the header band, its bottom on the bottom band's top.
    place(*questionScrollField_, AT.chartField);
  }
  questionScrollField_->unsetRoundRect();  // transparent on the tinted ground
  addChild(questionScrollField_);

  // Sound is stopped before the callback, so nothing of this board plays on into what the scene
  // does next.
  btnOk_ = ResourcesSplitStageCarpenter::newButton(this, "", "btn_ok", "", guard(UIFactory::tapped([this] {
    stop();
    if (_callback) _callback(TYPE_CALL_RESULT_NEXT_QUESTION);
  })));
  place(*btnOk_, AT.ok);
  messageText_ = text(46);
  place(*messageText_, AT.message);
  addChild(messageText_);
  titleText_ = text(46, 0xFFFFFF);
  addChild(titleText_);
  btnClose_ = ResourcesSplitStageCarpenter::newButton(this, "", "btn_close_n227_n235", "",
                                                      guard(UIFactory::tapped([this] { onClose(); })));
  place(*btnClose_, BOARD_HEADER.close);
  btnHelp_ = ResourcesSplitStageCarpenter::newButton(this, "", "btn_help_n227_n235", "",
                                                     guard(UIFactory::tapped([this] { onHelp(); })));
  place(*btnHelp_, BOARD_HEADER.help);
  for (const auto& b : {btnOk_, btnClose_, btnHelp_}) b->activate();

  // Boards without a score leave _scoreText null, and updateUI() tests for that.
  if (hasScore()) {
    auto heading = text(46, kScoreColor);
    heading->setText("総合得点");
    place(*heading, AT.heading);
    addChild(heading);
    _scoreText = text(90, kScoreColor);
    place(*_scoreText, BOARD_HEADER.score);
    addChild(_scoreText);
  }
}

void Board::updateUI(const std::string& title, const Value& part, const std::shared_ptr<BPartResultModel>& record,
                     int totalScore) {
  SoundManager::resetSpeeches();
  titleText_->setText(title);
  // Measured after the text is set, because both placements below depend on the width of the new
  // title.
  const double w = titleText_->width();
  // Beside the heading the smaller x wins. A title 600 wide gives min(545, 728) = 545 and is
  // centred on 845; one 1100 wide gives min(295, 228) = 228, so its right edge stops at 1328, 60
  // short of the heading.
  titleText_->setPosition(hasScore() ? std::min(kTitleCentreBesideHeading - w / 2, kHeadingX - kTitleGap - w)
                                     : ApplicationView::kLogicalWidth / 2.0 - w / 2,
                          AT.titleY);
  _totalScore = totalScore;

  // Stays empty, and the board without rows, when there is no record or the part's result type is
  // not the kind this board shows.
  std::vector<std::shared_ptr<ScenePronounceResultBaseModel>> records;
  if (record) {
    const std::string kind = ScenePronounceBPartTypeId::getResultType(record->partType());
    if (kind == ScenePronounceBPartTypeId::RESULT_TYPE_NAME_CHART && !isList())
      records.assign(record->resultChartTypeModellist()->begin(), record->resultChartTypeModellist()->end());
    if (kind == ScenePronounceBPartTypeId::RESULT_TYPE_NAME_LIST && isList())
      records.assign(record->resultListTypeModel()->begin(), record->resultListTypeModel()->end());
  }
  const Value& questions = part["questions"];
  const std::size_t questionCount = questions.isArray() ? questions.arr().size() : 0;
  // A mismatch is only traced. The records decide the number of rows: with three records and two
  // questions the third row is still made, from an empty commentary.
  if (!records.empty() && questionCount != records.size())
    platform::trace("[ScenePronounceResultBaseDisplay] 小問数と回答数の長さがずれている。異常値");

  double y = 0;
  std::string questionText;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A record without a question at its place shows no commentary.
    const Value commentary = i < questionCount && questions[i]["commentary"].isObject() ? questions[i]["commentary"]
                                                                                         : Value::object();
    // Each non-empty text replaces the one before, so a list board's heading ends up with the last
    // one found.
    if (commentary["questionText"].isString() && !commentary["questionText"].asString().empty())
      questionText = commentary["questionText"].asString();
    auto row = makeRow(commentary, records[i]);
    // Rows are stacked by their own heights: rows of 300 and 420 stand at 0 and 300 and give a
    // content height of 720.
    row->setY(y);
    questionScrollField_->content()->addChild(row);
    rows_.push_back(row);
    y += row->height();
  }
  // Read before the height changes, so that a list refilled after a retry can return to where the
  // member had scrolled, limited to the new range. Chart boards start from the top.
  const double keptY = questionScrollField_->scrollY();
  questionScrollField_->setContentsHeight(y);
  if (isList()) {
    questionScrollField_->setScrollY(questionScrollField_->scrollYInRange(keptY));
    questionScrollField_->setKnobMargin(-50);
    if (!questionText.empty()) {
      messageText_->setHAlign("left");
      messageText_->setText(questionText);
    }
  } else {
    questionScrollField_->setScrollY(0);
  }
  // A total of -1 leaves the text untouched, which on a new board is the blank it was made with.
  if (_scoreText && totalScore != -1) {
    _scoreText->setText(std::to_string(totalScore));
    place(*_scoreText, BOARD_HEADER.score);
  }
}

// Goes by the argument, not the name: true shows the button and false hides it.
void Board::eraseOkButton(bool show) { btnOk_->setVisible(show); }

void Board::resetUI() {
  // The active bar belongs to one of the rows, so the pointer is dropped before the rows are
  // disposed.
  _activeSeekBarControl = nullptr;
  for (const auto& row : rows_) row->dispose();
  rows_.clear();
  if (isList()) messageText_->setText(" ");
}

// Takes null as well, which stops the active bar and leaves none. Passing the bar that is already
// active stops nothing.
void Board::setActiveSeekBar(CommonSeekBarControl* bar) {
  // Cleared first: stopping the bar reports it, which reaches this again.
  if (auto* active = _activeSeekBarControl; active && active != bar) {
    _activeSeekBarControl = nullptr;
    active->stop();
  }
  // Assigned last, so that whatever a nested report stored while the old bar stopped is
  // overwritten by the new bar.
  _activeSeekBarControl = bar;
}

void Board::stopActiveSeekBar() {
  if (auto* active = _activeSeekBarControl) active->stop();
}

void Board::stop() {
  SoundManager::resetSpeeches();
  stopActiveSeekBar();
}

void Board::beforeRetry() { PronouncingJudgeAgent::stopPlayingVoice(); }

// beforeRetry() is virtual, so each kind of board picks what falls silent before the scene hears
// of the retry.
void Board::retryRow(int partNum, int questionNum) {
  beforeRetry();
  if (_onRetry) _onRetry(partNum, questionNum);
}

void Board::pause() {
  _isPaused = true;
  PronounceSoundManager::pauseSpeech();
  // Kept where it stands and still active, to play on at the resume.
  if (auto* active = _activeSeekBarControl) active->stop(false, true);
  extraPause();
}

void Board::resume() {
  _isPaused = false;
  // pause() does not touch the scheduler, so this matters only when something else has paused it.
  if (_scheduler && _scheduler->isPaused()) _scheduler->resume();
  PronounceSoundManager::resumeSpeech();
  if (auto* active = _activeSeekBarControl) active->play();
}

// The first handler closes the question and resumes the board. The second reports the close to the
// scene and leaves the board paused.
void Board::onClose() {
  pause();
  _pauseDialog = platform::make<PauseModalDialog>(
      Value(),
      guard([this] {
        SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, false);
        resume();
      }),
      guard([this] {
        SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, true);
        if (_callback) _callback(TYPE_RESULT_CALL_CLOSE);
      }));
  _pauseDialog->start();
}

void Board::onHelp() {
  pause();
  try {
    // The kind of help follows from the ID given to setLessonID(), which therefore has to be set
    // before the button is tapped.
    auto dialog = HelpDialog::create<PronounceHelpDialog>(HelpDialog::typeFromLessonID(LessonID(_lessonID)));
    dialog->setOnDismissed(guard([this] {
      resume();
    }));
    dialog->start();
  } catch (const std::exception& e) {
    platform::trace(std::string("[ScenePronounceResultBaseDisplay] help: ") + e.what());
    // No dialog is left to report its dismissal, so the pause made above is undone here.
    resume();
  }
}

// The rows go first, while the message text that resetUI() blanks on list boards is still in
// place. Clearing the callbacks also releases whatever they captured.
void Board::dispose() {
  resetUI();
  _pauseDialog.reset();
  _callback = {};
  _onRetry = {};
  removeChildren(0, -1, true);
  removeFromParent(false);
  Sprite::dispose();
}

}  // namespace lexoria
