/*
 * Draws a finished lesson's rows into a scrolling list and runs the buttons and score chart that
 * go with it. setContents() works out the gaps between rows, then hands an offset from row to row
 * through drawResult(), which asks the scene's callback for each row's content. The score lives in
 * an overlay on the board's parent, so the board must have been added there before showScore().
 * setContents() clears that overlay too, so the score has to be shown after the rows are set.
 */
#include "scenes/result/ResultBoard.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "lesson/ReadableInk.h"
#include "scenes/result/CommentaryView.h"
#include "platform/display/Engine.h"
#include "platform/core/Trace.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

using namespace platform;

namespace {

// The function is called unchecked, so it must not be empty.
Listener listenerOf(std::function<void()> f) {
  return std::make_shared<std::function<void(Event&)>>([f = std::move(f)](Event&) { f(); });
}

// A missing, null or undefined part number all count as no part.
bool hasPart(const Value& row) { return row.has("partNo") && !row["partNo"].isNull() && !row["partNo"].isUndefined(); }

// A row's text box height (it wraps below), the gaps between the buttons under the list and
// between a row's explanation, its voice button and its text.
constexpr struct {
  double rowTextHeight = 60;
  double buttonsGap = 60;
  double explanationGap = 30, voiceGap = 30;
} AT;

}  // namespace

std::string ResultBoard::markTexture(const std::string& result) {
  static const std::map<std::string, std::string> marks = {
      {RESULT_OK, "label_result_correct"},          {RESULT_NG, "label_result_misstake"},
      {RESULT_SPEECH_SUPER, "Pt_Speaking_ReviewSuper"}, {RESULT_SPEECH_GOOD, "Pt_Speaking_ReviewGood"},
      {RESULT_SPEECH_OK, "Pt_Speaking_ReviewOk"},   {RESULT_SPEECH_NG, "Pt_Speaking_ReviewNotGood"},
  };
  auto it = marks.find(result);
  return it == marks.end() ? std::string() : it->second;
}

DisplayObjectPtr ResultBoard::rowText(const std::string& text, bool english) {
  return UIFactory::label(
      text, {.style = english ? &TypeWriter::STYLE_RESULT_ENGLISH : &TypeWriter::STYLE_RESULT_JAPANESE, .touchable = true},
      {TEXT_MAXWIDTH, AT.rowTextHeight}, Fit::Wrap);
}

ActivatableButtonPtr ResultBoard::button(const char* texture) {
  return make<ActivatableButton>(AssetLookup::getTexture(texture));
}

ResultBoard::ResultBoard(JugglerPtr scheduler, RowCallback rowCallback, std::uint32_t borderColor,
                         const std::optional<std::string>& headline)
    : _juggler(scheduler ? scheduler : (Engine::current() ? Engine::current()->jugglerPtr() : nullptr)),
      _resultLineCallback(std::move(rowCallback)),
      borderColor_(borderColor) {
  double listY = LIST_Y, listHeight = LIST_HEIGHT;
  // The headline takes its height from the list: the list moves from 150 to 206 and shrinks from
  // 880 to 824, so its bottom edge stays at 1030.
  if (headline) {
    auto title = UIFactory::label(*headline,
                                  {.size = HEADLINE_SIZE, .color = 0x333333, .bold = true, .hAlign = "left",
                                   .vAlign = "center", .touchable = true},
                                  {LIST_WIDTH, HEADLINE_HEIGHT}, Fit::Shrink);
    title->setPosition(LIST_X, LIST_Y);
    addChild(title);
    listY += HEADLINE_HEIGHT;
    listHeight -= HEADLINE_HEIGHT;
  }
  _scrollField = ScrollField::create(LIST_WIDTH, listHeight, LIST_WIDTH, listHeight, borderColor, 1, _juggler);
  _scrollField->unsetRoundRect();  // square: the border colour fills it to its corners
  _scrollField->setPosition(LIST_X, listY);
  addChild(_scrollField);
  // The rows get a sprite of their own, so clear() can empty it without touching other children of
  // the scroll field.
  _contents = make<Sprite>();
  _scrollField->content()->addChild(_contents);

  _finishButton = button("btn_lesson_result_finish");
  _tryAgainButton = button("btn_lesson_result_retry");
  _backToRehearsalButton = button("v2_btn_back_to_rehearsal");
  const double gap = AT.buttonsGap;
  // Centres the pair as one block: two buttons 400 wide with the gap of 60 make 860, so the left
  // edge lies 430 left of the middle.
  const double left = ApplicationView::kLogicalWidth / 2.0 - (_finishButton->width() + gap + _tryAgainButton->width()) / 2;
  _finishButton->setPosition(left, BUTTONS_Y - _finishButton->height() / 2);
  _tryAgainButton->setPosition(left + _finishButton->width() + gap, BUTTONS_Y - _tryAgainButton->height() / 2);
  // Shares the retry button's place, so the two must not be visible together; the two show methods
  // below see to that.
  _backToRehearsalButton->setPosition(_tryAgainButton->x(), BUTTONS_Y - _backToRehearsalButton->height() / 2);
  for (const auto& b : {_finishButton, _tryAgainButton, _backToRehearsalButton}) addChild(b);
  showNormalBtn();

  // The voice is stopped and the buttons are off before the callback runs, so the scene takes over
  // from a quiet board.
  _finishButton->setListener(listenerOf([this] {
    deactivate();
    SoundManager::stopSpeech();
    if (onQuitButtonPushed) onQuitButtonPushed();
  }));
  _backToRehearsalButton->setListener(listenerOf([this] {
    SoundManager::stopSpeech();
    deactivate();
    if (onBackToRehearsalPushed) onBackToRehearsalPushed();
  }));
  // Unlike the other two, this leaves the board active; askRetry() deactivates it only after a
  // yes.
  _tryAgainButton->setListener(listenerOf(UIFactory::tapped([this] { askRetry(); })));

  // Not added to the board itself: setHeaderOverlay() puts it on the parent when a score is shown,
  // so that it can cover the header.
  _headerOverlay = make<Sprite>();
}

// The listeners on the parent hold a raw pointer to the scroll field, so they have to come off
// before the field goes. If the parent is already gone there is nothing to remove.
ResultBoard::~ResultBoard() {
  if (auto source = lockSource_.lock()) {
    source->removeEventListener(CommonHeaderBar::EVENT_SCROLL_LOCK, onLock_);
    source->removeEventListener(CommonHeaderBar::EVENT_SCROLL_UNLOCK, onUnlock_);
  }
}

void ResultBoard::showNormalBtn() {
  _finishButton->setVisible(true);
  _tryAgainButton->setVisible(true);
  _backToRehearsalButton->setVisible(false);
}

void ResultBoard::showBackToRehearsalBtn() {
  _finishButton->setVisible(false);
  _tryAgainButton->setVisible(false);
  _backToRehearsalButton->setVisible(true);
}

// Reaches the row buttons that exist at this moment; those that a later setContents() draws are
// not covered by it.
void ResultBoard::activate(bool changeLook) {
  for (const auto& b : {_finishButton, _tryAgainButton, _backToRehearsalButton}) b->activate(changeLook);
  for (const auto& b : _playButtons) b->activate(changeLook);
}

void ResultBoard::deactivate(bool changeLook) {
  for (const auto& b : {_finishButton, _tryAgainButton, _backToRehearsalButton}) b->deactivate(changeLook);
  for (const auto& b : _playButtons) b->deactivate(changeLook);
}

// Removes children from the front until none is left, as each removal shifts the rest down. The
// scroll-lock listeners stay, since they belong to the scroll field and not to the rows.
void ResultBoard::clear() {
  _scrollField->setScrollY(0);
  while (_contents->numChildren() > 0) _contents->getChildAt(0)->removeFromParent(true);
  _playButtons.clear();
  while (_headerOverlay->numChildren() > 0) _headerOverlay->getChildAt(0)->removeFromParent(true);
  chart_.reset();
  corner_.reset();
  rows_.clear();
}

// Marks where groups of equal part numbers begin. Parts 1, 1, 2, none, none get the gaps 17, 3, 7,
// 7, 3; the second row loses its number but keeps the column, and the last row gets no column.
// Only neighbours are compared, so a part that comes back later opens a new group.
void ResultBoard::prepareResultsForDraw(Array& rows) {
  Value kept;  // undefined at first: the first row always opens a group
  bool first = true;
  for (auto& row : rows) {
    const Value part = hasPart(row) ? row["partNo"] : Value::null();
    if (!first && part == kept) {
      row.obj().erase("partNo");
      // Under a numbered part the rows keep the part's column, so their texts line up.
      if (!part.isNull()) row["partColumn"] = true;
      row["borderWidth"] = ROW_GAP;
    } else {
      kept = part;
      row["borderWidth"] = GROUP_GAP;
    }
    first = false;
  }
  // Has to follow the loop, which gave the first row the group gap.
  if (!rows.empty()) rows.front()["borderWidth"] = FIRST_GAP;
}

void ResultBoard::setContents(Array rows) {
  clear();
  prepareResultsForDraw(rows);
  double offset = 0;
  for (auto& row : rows) offset = drawResult(row, *_contents, offset);
  // Repeats the first gap below the last row. Two rows of 176 in one group give 17 + 176 + 3 + 176
  // + 17 = 389.
  if (!rows.empty()) offset += rows.front()["borderWidth"].toNumber();
  _scrollField->setContentsHeight(offset);
  rows_ = std::move(rows);
  // Tried here and not in the constructor, because the board has no parent until it has been added
  // to one.
  registerScrollLockEvent();
}

// Lays two white cells on the border-coloured ground, which shows through between them as lines.
// The mark's cell starts at 2008 - 300 - 3 = 1705, and the question's cell is 1685 wide, or 1606
// beside a part column.
void ResultBoard::drawCellBackgroundForQuestion(bool hasPartNo, double cellHeight, double offset,
                                                DisplayObjectContainer& container) {
  const double left = hasPartNo ? PART_COLUMN : CELL_LEFT;
  const double markLeft = LIST_WIDTH - MARK_CELL - ROW_GAP;
  auto question = make<Quad>(markLeft - ROW_GAP - left, cellHeight, 0xFFFFFF);
  question->setPosition(left, offset);
  container.addChild(question);
  auto mark = make<Quad>(MARK_CELL, cellHeight, 0xFFFFFF);
  mark->setPosition(markLeft, offset);
  container.addChild(mark);
}

void ResultBoard::drawPartNo(int partNo, double cellHeight, double offset, DisplayObjectContainer& container) {
  // The digits stand on the border colour, which may be too light for white.
  constexpr double size = 56;
  auto t = UIFactory::label(std::to_string(partNo),
                            {.size = size, .color = ink::on(borderColor_, size), .bold = true, .hAlign = "center",
                             .vAlign = "center", .font = FontRegistry::kEnglish, .touchable = true},
                            {PART_COLUMN, cellHeight}, Fit::Shrink);
  t->setPosition(0, offset);
  container.addChild(t);
}

// Returns the bottom edge of the row, which becomes the next row's offset. The gap lies above the
// row and is added here, so an override has to add it as well.
double ResultBoard::drawResult(Value& row, DisplayObjectContainer& container, double offset) {
  offset += row["borderWidth"].toNumber();
  const std::string result = row["result"].asString();
  // Without a callback the line is empty, and the row shows just its cells, part number and mark.
  RowLine line = _resultLineCallback ? _resultLineCallback(row["data"], result) : RowLine{};
  const bool showsPart = hasPart(row);
  // A later row of a numbered group has lost its number, and the flag alone tells that its cell
  // must start right of the column.
  const bool column = showsPart || row["partColumn"].truthy();
  // Text 60 high would need 160, so the minimum of 176 applies; text 120 high gives 220.
  const double cellHeight = std::max(CELL_MIN_HEIGHT, line.text ? line.text->height() + 2 * CELL_PADDING : 0.0);
  drawCellBackgroundForQuestion(column, cellHeight, offset, container);
  const double number = showsPart ? row["partNo"].toNumber() : 0;
  // A part number of 0, or one that isn't a number, keeps the column but draws no digits.
  if (showsPart && !std::isnan(number) && number != 0) drawPartNo(static_cast<int>(number), cellHeight, offset, container);

  if (line.text) {
    line.text->setPosition(TEXT_LEFT, offset + (cellHeight - line.text->height()) / 2);
    container.addChild(line.text);
  }
  // The same sum as in drawCellBackgroundForQuestion(); the two must change together, or the mark
  // leaves its cell.
  const double markLeft = LIST_WIDTH - MARK_CELL - ROW_GAP;
  // Comes to 1705 - 200 - 30 = 1475. The place is kept free even in a row without an explanation,
  // so the voice buttons end at 1445 in each row.
  const double explanationLeft = markLeft - EXPLANATION_WIDTH - AT.explanationGap;
  if (line.speech) {
    auto voice = button("btn_result_voice");
    voice->setPosition(explanationLeft - AT.voiceGap - voice->width(), offset + (cellHeight - voice->height()) / 2);
    // The handler outlives this call and the row's line, so it takes its own copy of the name, as
    // the explanation's handler does of the commentary.
    const std::string name = SoundManager::soundNameFromPath(*line.speech);
    voice->setListener(listenerOf([name] { SoundManager::playSpeech(name); }));
    container.addChild(voice);
    _playButtons.push_back(voice);
  }
  if (line.popup.isObject()) {
    auto explanation = button("btn_result_explanation");
    explanation->setPosition(explanationLeft, offset + (cellHeight - explanation->height()) / 2);
    Value commentary = line.popup;
    explanation->setListener(listenerOf(UIFactory::tapped([this, commentary] { openCommentaryPopup(commentary); })));
    container.addChild(explanation);
    _playButtons.push_back(explanation);
  }
  const std::string mark = markTexture(result);
  if (!mark.empty()) {
    auto img = AssetLookup::getImage(mark);
    // The mark keeps inside its cell both ways: the speech badges are taller than a row.
    const double w = img->width(), h = img->height();
    // A picture without size would make the divisions below meaningless.
    if (w > 0 && h > 0) {
      // The tighter side decides: a mark of 300 by 200 in a cell 176 high gives min(264 / 300, 140
      // / 200) = 0.7. Smaller marks are not enlarged.
      const double fit = std::min((MARK_CELL - 2 * MARK_MARGIN) / w, (cellHeight - 2 * MARK_MARGIN) / h);
      if (fit < 1) img->setScale(fit);
    }
    img->setPosition(markLeft + (MARK_CELL - img->width()) / 2, offset + (cellHeight - img->height()) / 2);
    container.addChild(img);
  }
  return offset + cellHeight;
}

void ResultBoard::registerScrollLockEvent() {
  // A set listener means the work is done, so repeated setContents() calls don't lock the list
  // twice. Without a parent nothing is registered and the next setContents() tries again.
  if (!parent() || onLock_) return;
  auto source = std::dynamic_pointer_cast<DisplayObjectContainer>(parent()->self());
  if (!source) return;
  lockSource_ = source;
  ScrollField* field = _scrollField.get();
  onLock_ = source->addEventListener(CommonHeaderBar::EVENT_SCROLL_LOCK, [field](Event&) {
    trace("スクロールロックします");
    field->scrollLock();
  });
  onUnlock_ = source->addEventListener(CommonHeaderBar::EVENT_SCROLL_UNLOCK, [field](Event&) {
    trace("スクロールアンロックします");
    field->scrollUnlock();
  });
}

void ResultBoard::setHeaderOverlay() {
  if (auto* p = parent()) p->addChild(_headerOverlay);  // on top of everything else there
}

std::shared_ptr<ScoreChart> ResultBoard::rimmedChart(double radius) {
  auto chart = make<ScoreChart>(0, radius);
  auto rim = make<PolygonSector>(ScoreChart::SIDES, radius, radius * RIM_INNER, 0, 360, RIM_COLOR);
  rim->setTouchable(false);
  // rimTween() looks for the rim at this same index, so the two must agree.
  chart->addChildAt(rim, 1);  // over the sector, under the percentage
  return chart;
}

// Gives null when there is no chart or no rim in it, and the caller then adds no tween. Both radii
// are animated so that the ring keeps its proportion: at radius 67 the inner one ends at 62.98.
TweenPtr ResultBoard::rimTween(const std::shared_ptr<ScoreChart>& chart, double radius, double time) {
  auto rim = chart && chart->numChildren() > 1 ? std::dynamic_pointer_cast<PolygonSector>(chart->getChildAt(1)) : nullptr;
  if (!rim) return nullptr;
  auto t = make<Tween>(rim, time);
  t->animate("radius", radius);
  t->animate("innerRadius", radius * RIM_INNER);
  return t;
}

void ResultBoard::showScore(double score) {
  // NaN is replaced first, since its comparisons are all false and clamp would pass it through.
  score = std::clamp(std::isnan(score) ? 0.0 : score, 0.0, 1.0);
  setHeaderOverlay();
  if (auto se = SoundManager::se()) se->resultClear();
  // Starts invisible and goes in before the chart, so that it lies under the chart when it fades
  // in.
  corner_ = make<Quad>(CORNER_SIZE, CORNER_SIZE, 0xFFFFFF);
  corner_->setAlpha(0);
  _headerOverlay->addChild(corner_);
  chart_ = rimmedChart(CHART_RADIUS);
  chart_->setPosition(ApplicationView::kLogicalWidth / 2.0, ApplicationView::kLogicalHeight / 2.0);
  _headerOverlay->addChild(chart_);
  if (!_juggler) return;
  auto chart = chart_;
  auto corner = corner_;
  // The steps sit on the board's scheduler and die with the board: one left before its score
  // has docked keeps neither alive.
  auto dock = guard([this, chart, corner] {
    _juggler->delayedCall(guard([this, chart, corner] {
                            auto move = make<Tween>(chart, 0.3);
                            move->animate("x", CORNER_SIZE / 2);
                            move->animate("y", CORNER_SIZE / 2);
                            move->animate("radius", CORNER_SIZE / 2 - 8);
                            _juggler->add(move);
                            if (auto rim = rimTween(chart, CORNER_SIZE / 2 - 8, 0.3)) _juggler->add(rim);
                            auto white = make<Tween>(corner, 0.3);
                            white->animate("alpha", 1);
                            _juggler->add(white);
                          }),
                          0.5);
  });
  // The duration is the score itself, so 0.8 takes twice as long to count up as 0.4.
  auto count = make<Tween>(chart_, score);
  count->animate("rate", score);
  count->setOnComplete(dock);
  _juggler->add(count);
}

void ResultBoard::openCommentaryPopup(const Value& commentary) {
  SoundManager::stopSpeech();
  auto dialog = std::make_shared<ScrollableTextFieldModalDialog>("", "", Value::object({{"setCloseButton", true}}));
  // The dialog's field will hold the view, and the view holds the callbacks below; a strong
  // pointer in them would close a circle that keeps both alive.
  std::weak_ptr<ScrollField> dialogField = dialog->scrollField();
  auto view = CommentaryView::create(
      commentary, _juggler,
      [dialogField] {
        if (auto f = dialogField.lock()) f->scrollLock();
      },
      [dialogField] {
        if (auto f = dialogField.lock()) f->scrollUnlock();
      });
  const auto& field = dialog->scrollField();
  if (field) {
    // A frame 1800 wide puts the view at 20; one narrower than the view puts it at 0, so its left
    // edge stays in sight.
    view->setPosition(std::max(0.0, (field->frameWidth() - CommentaryView::WIDTH_VIEW) / 2), COMMENTARY_MARGIN);
    field->content()->addChild(view);
    field->setContentsHeight(view->viewHeight() + 2 * COMMENTARY_MARGIN);
    field->setScrollY(0);
  }
  // Paired with the unlock on dismissal; without that the list would stay stuck after the popup
  // closes.
  _scrollField->scrollLock();
  std::weak_ptr<CommentaryView> weakView = view;
  // The dialog may close after the board is gone, so the unlock is guarded. The board still holds
  // the view after dismissal, so the explicit dispose() is what ends the voice.
  dialog->setOnDismissed([unlock = guard([this] { _scrollField->scrollUnlock(); }), weakView] {
    unlock();
    // Releasing the view releases its voice player, which stops the voice.
    if (auto v = weakView.lock()) v->dispose();
  });
  commentaryDialog_ = dialog;
  commentaryView_ = view;
  dialog->start();
}

void ResultBoard::askRetry() {
  SoundManager::stopSpeech();
  retryDialog_ = std::make_shared<ButtonsModalDialog>(
      "リトライしますか？", std::vector<std::string>{"はい", "いいえ"},
      UIFactory::tapped([this](int index) {
        // Index 0 is the yes button. After a no, or without a callback, the board stays active as
        // it was.
        if (index == 0 && onRetryButtonPushed) {
          // Drops what still waits on the scheduler, such as a score that is counting or about to
          // dock, before the lesson starts again.
          _juggler->purge();
          deactivate();
          onRetryButtonPushed();
        }
        return true;
      }),
      0);
  retryDialog_->start();
}

}  // namespace lexoria
