/*
 * Extends the result board with part tabs beside the rows and an animated score in the header.
 * prepareResultsForDraw goes through the rows first: it counts each part's score, decides which
 * rows carry a tab or number, and makes one score box per part, starting at 0.
 * showScoreForListeningTest later counts these boxes up while a chart grows, then docks the chart
 * where the status box fades in. The two halves share partnames_, scoresByPartnames_ and
 * scoreBoxes_, so the rows must be prepared before the score is shown.
 */
#include "scenes/listening/result/ListeningTestResultBoard.h"

#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Quad.h"
#include "lesson/ReadableInk.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr double TAB_WIDTH = 166, TAB_HEIGHT = 66, TAB_TEXT_SIZE = 40, BOX_TEXT_SIZE = 39.7, STATUS_TEXT_SIZE = 51.6;
// The part name's text, in from the tab's left edge.
constexpr double TAB_TEXT_LEFT = 13;
// The part number's box: 75 wide with its right edge at x 84.
constexpr double NUMBER_LEFT = 9, NUMBER_WIDTH = 75, NUMBER_SIZE = 50;

// Drives the score boxes while a tween moves `prog` from 0 to 1.
class ProgressAnimation : public Object {
public:
  // The tween knows its target only by property name: it reads "prog" through getProperty and
  // writes it through setProperty, and each write calls the handler with the new value. Other
  // names go to Object.
  explicit ProgressAnimation(std::function<void(double)> handler) : handler_(std::move(handler)) {}
  Value getProperty(std::string_view name) const override {
    return name == "prog" ? Value(prog_) : Object::getProperty(name);
  }
  bool setProperty(std::string_view name, const Value& value) override {
    if (name != "prog") return Object::setProperty(name, value);
    prog_ = value.toNumber();
    if (handler_) handler_(prog_);
    return true;
  }

private:
  double prog_ = 0;
  std::function<void(double)> handler_;
};

// The look of the board's own lines, which are bold, centred upright in their box and shrunk to fit it.
TextLook boxLook(double size, std::uint32_t color, const char* align) {
  return {.size = size, .color = color, .bold = true, .hAlign = align, .vAlign = "center"};
}

std::string scoreText(std::int32_t correct, std::int32_t size) {
  return std::to_string(correct) + "/" + std::to_string(size);
}

}  // namespace

const std::map<std::string, ListeningTestResultBoard::StatusLook>& ListeningTestResultBoard::clearStatusDef() {
  static const std::map<std::string, StatusLook> table = {
      {TOTALRESULT_SUPER, {"Super!", 0xE75744}},
      {TOTALRESULT_GOOD, {"Good!", 0xF8C020}},
      {TOTALRESULT_OK, {"OK!", 0xF6E200}},
      {TOTALRESULT_GOODTRY, {"Good try!", 0x8FC31F}},
  };
  return table;
}

// The rate is a fraction and the conditions are percentages. They are tried from the highest down,
// a bound counts as reached when met exactly, and one missing from the meta is skipped. With great
// at 90 and good at 75, a rate of 0.75 gives 75 and so GOOD; with no condition met the result is
// GOODTRY.
std::string ListeningTestResultBoard::clearStatusOf(double rate, const LessonMeta& lessonMeta) {
  const double pct = rate * 100;
  auto atLeast = [pct](const std::optional<double>& condition) { return condition && pct >= *condition; };
  if (atLeast(lessonMeta.greatCondition)) return TOTALRESULT_SUPER;
  if (atLeast(lessonMeta.goodCondition)) return TOTALRESULT_GOOD;
  if (atLeast(lessonMeta.okCondition)) return TOTALRESULT_OK;
  return TOTALRESULT_GOODTRY;
}

ListeningTestResultBoard::ListeningTestResultBoard(JugglerPtr scheduler, RowCallback rowCallback)
    : ResultBoard(std::move(scheduler), std::move(rowCallback), BORDER_COLOR, std::string(HEADLINE)) {}

// Edits the rows in place, so that a key left in a row means "draw this". Rows A1, A1, A2, B1 get
// the gaps FIRST_GAP, ROW_GAP, GROUP_GAP, FIRST_GAP; only the first and last keep partName, and
// the second loses partNo as well.
void ListeningTestResultBoard::prepareResultsForDraw(Array& rows) {
  scoresByPartnames_.clear();
  partnames_.clear();
  tabs_.clear();
  std::optional<std::string> letterNow;
  Value numberNow;
  for (auto& row : rows) {
    const std::string letter = row["partName"].toString();
    // The map sorts by letter, while partnames_ keeps the order in which parts first appear; the
    // score boxes follow partnames_.
    if (!scoresByPartnames_.count(letter)) {
      scoresByPartnames_[letter] = PartScore{};
      partnames_.push_back(letter);
    }
    auto& s = scoresByPartnames_[letter];
    ++s.full;
    if (row["result"].asString() == RESULT_OK) ++s.score;
    // Compared with the row before, not with all letters seen: rows A, B, A give two tabs for A
    // but one score box, which sums both runs.
    if (!letterNow || *letterNow != letter) {
      row["borderWidth"] = FIRST_GAP;
      letterNow = letter;
      // Taken anew with each part, so a part that opens with the number the last one ended on
      // still shows it.
      numberNow = row["partNo"];
      continue;
    }
    row.obj().erase("partName");
    if (!(row["partNo"] == numberNow)) {
      row["borderWidth"] = GROUP_GAP;
      numberNow = row["partNo"];
    } else {
      row.obj().erase("partNo");
      // The part's column stays, so the rows' texts line up.
      if (!numberNow.isNullish()) row["partColumn"] = true;
      row["borderWidth"] = ROW_GAP;
    }
  }
  // Has to follow the loop, because each box shows its part's full count, which is known only
  // after the last row.
  createPartsResults();
}

// Only rows that kept partName in prepareResultsForDraw get a tab. It is added after the row, and
// so above it, at the row's own offset; the next offset is the base class's, so the tab takes no
// height of its own.
double ListeningTestResultBoard::drawResult(Value& row, DisplayObjectContainer& container, double offset) {
  const double next = ResultBoard::drawResult(row, container, offset);
  if (row.has("partName")) drawPartName(row["partName"].toString(), offset, container);
  return next;
}

// The label is as tall as the row's cell and centred in it, so the number stays level with rows of
// different heights.
void ListeningTestResultBoard::drawPartNo(int partNo, double cellHeight, double offset,
                                          DisplayObjectContainer& container) {
  auto t = UIFactory::label(std::to_string(partNo), boxLook(NUMBER_SIZE, ink::on(BORDER_COLOR, NUMBER_SIZE), "center"),
                            {NUMBER_WIDTH, cellHeight}, Fit::Shrink);
  t->setPosition(NUMBER_LEFT, offset);
  container.addChild(t);
}

void ListeningTestResultBoard::drawPartName(const std::string& letter, double offset,
                                            DisplayObjectContainer& container) {
  auto tab = make<Quad>(TAB_WIDTH, TAB_HEIGHT, BORDER_COLOR);
  tab->setPosition(0, offset);
  tab->setTouchable(false);
  container.addChild(tab);
  auto text = UIFactory::label("Part " + letter, boxLook(TAB_TEXT_SIZE, ink::on(BORDER_COLOR, TAB_TEXT_SIZE), "left"),
                               {TAB_WIDTH - TAB_TEXT_LEFT, TAB_HEIGHT}, Fit::Shrink);
  text->setPosition(TAB_TEXT_LEFT, offset);
  container.addChild(text);
  tabs_.push_back(letter);
}

ListeningTestResultBoard::ScoreBox ListeningTestResultBoard::createPartResult(const std::string& letter,
                                                                              std::int32_t correct,
                                                                              std::int32_t size) {
  ScoreBox box;
  box.view = make<Sprite>();
  box.view->addChild(make<Quad>(SCORE_WIDTH, SCORE_HEIGHT, 0xFFFFFF));
  box.view->addChild(make<Quad>(SCORE_WIDTH, SCORE_BAND, BORDER_COLOR));
  box.view->addChild(UIFactory::label("Part " + letter,
                                       boxLook(BOX_TEXT_SIZE, ink::on(BORDER_COLOR, BOX_TEXT_SIZE), "center"),
                                       {SCORE_WIDTH, SCORE_BAND}, Fit::Shrink));
  box.countText = UIFactory::label(scoreText(correct, size), boxLook(BOX_TEXT_SIZE, ink::kDark, "center"),
                                   {SCORE_WIDTH, SCORE_HEIGHT - SCORE_BAND}, Fit::Shrink);
  box.countText->setY(SCORE_BAND);
  box.view->addChild(box.countText);
  // The number now on show, shared by all copies of setScore. It starts equal to the text made
  // above, so the tween's many calls set the text only when the number changes.
  auto shown = std::make_shared<std::int32_t>(correct);
  // Held weakly so that a copy of setScore does not keep the text field alive.
  std::weak_ptr<TextField> text = box.countText;
  box.setScore = [shown, text, size](std::int32_t n) {
    if (n == *shown) return;
    *shown = n;
    if (auto t = text.lock()) t->setText(scoreText(n, size));
  };
  return box;
}

void ListeningTestResultBoard::createPartsResults() {
  scoreBoxes_.clear();
  for (std::size_t i = 0; i < partnames_.size(); ++i) {
    auto box = createPartResult(partnames_[i], 0, scoresByPartnames_[partnames_[i]].full);
    // The first STATUS_WIDTH of the overlay is left free for the status box, which is added only
    // when the score is shown.
    box.view->setPosition(STATUS_WIDTH + SCORE_STEP * static_cast<double>(i), 0);
    _headerOverlay->addChild(box.view);
    scoreBoxes_.push_back(std::move(box));
  }
}

// Shares the points counted so far among the parts in order, filling one box before the next. With
// 5 points in A and 3 in B, progress 0.5 gives k = 4, so A shows 4; at 0.75 k is 6, so A shows 5
// and B 1. At 1 each box has its part's score.
void ListeningTestResultBoard::displayScoresAnimation(double progress) {
  std::int32_t total = 0;
  for (const auto& [letter, s] : scoresByPartnames_) total += s.score;
  // Adding 0.5 before floor rounds to the nearest whole point, so the full total is reached at
  // progress 1.
  auto k = static_cast<std::int32_t>(std::floor(total * progress + 0.5));
  for (std::size_t i = 0; i < partnames_.size() && i < scoreBoxes_.size(); ++i) {
    const std::int32_t score = scoresByPartnames_[partnames_[i]].score;
    if (k < score) {
      scoreBoxes_[i].setScore(k);
      // The boxes after this one are left as they are; as progress only rises, they have not yet
      // been given points.
      return;
    }
    scoreBoxes_[i].setScore(score);
    k -= score;
  }
}

std::shared_ptr<Sprite> ListeningTestResultBoard::createClearedStatus(double rate, const LessonMeta& lessonMeta) {
  // clearStatusOf returns only keys of this table, so at() finds an entry; a new status has to be
  // added to both.
  const StatusLook& look = clearStatusDef().at(clearStatusOf(rate, lessonMeta));
  auto box = make<Sprite>();
  box->addChild(make<Quad>(STATUS_WIDTH, STATUS_HEIGHT, look.color));
  // White as a rule; the light status colours take the dark ink.
  box->addChild(UIFactory::label(look.text, boxLook(STATUS_TEXT_SIZE, ink::on(look.color, STATUS_TEXT_SIZE), "center"),
                                 {STATUS_WIDTH, STATUS_HEIGHT}, Fit::Shrink));
  // Unseen until showScoreForListeningTest fades it in over the docked chart.
  box->setAlpha(0);
  _headerOverlay->addChild(box);
  return box;
}

double ListeningTestResultBoard::headerBarWidth() const {
  return STATUS_WIDTH + SCORE_STEP * static_cast<double>(partnames_.size());
}

// The rate is also the length in seconds of the first two tweens, so chart and boxes finish
// together, and a better score counts for longer. At 0.8 the growth takes 0.8 s, then come a pause
// of 0.5 s, docking in 0.3 s and the fade in 0.5 s, about 2.1 s in all.
void ListeningTestResultBoard::showScoreForListeningTest(double rate, const LessonMeta& lessonMeta) {
  // A rate with no finite value, such as 0 divided by 0, counts as 0, as it is used below as a
  // time and as the chart's target.
  if (!std::isfinite(rate)) rate = 0;
  setHeaderOverlay();
  testChart_ = rimmedChart(0.3 * ApplicationView::kLogicalHeight);
  testChart_->setPosition(ApplicationView::kLogicalWidth / 2.0, ApplicationView::kLogicalHeight / 2.0);
  _headerOverlay->addChild(testChart_);
  // Made after the chart has been added, so that it lies above the chart and covers it once both
  // stand at the left of the header.
  statusBox_ = createClearedStatus(rate, lessonMeta);
  progress_ = std::make_shared<ProgressAnimation>(guard([this](double p) {
    displayScoresAnimation(p);
  }));
  if (!_juggler) return;
  // The steps die with the board: one left before its score has docked keeps neither itself
  // nor its scheduler alive.
  auto chart = testChart_;
  auto status = statusBox_;
  auto count = make<Tween>(progress_, rate);
  // Runs to 1 whatever the rate, since it is the share of the earned points on show, not of the
  // possible ones.
  count->animate("prog", 1);
  _juggler->add(count);
  auto grow = make<Tween>(chart, rate);
  grow->animate("rate", rate);
  grow->setOnComplete(guard([this, chart, status] {
    auto* engine = Engine::current();
    if (!engine) return;
    engine->juggler().delayedCall(guard([this, chart, status] {
                                    auto dock = make<Tween>(chart, 0.3);
                                    // Moves the chart's middle to the middle of the status box's
                                    // width.
                                    dock->moveTo(STATUS_WIDTH / 2, 74);
                                    dock->animate("radius", 55);
                                    // The rim has a tween of its own, with the same radius and
                                    // time, so that it shrinks in step with the chart; when
                                    // rimTween gives none, only the chart moves.
                                    if (auto rim = rimTween(chart, 55, 0.3)) _juggler->add(rim);
                                    dock->setOnComplete(guard([this, status, chart] {
                                      auto fade = make<Tween>(status, 0.5);
                                      fade->fadeTo(1);
                                      // Once covered by the status box, the docked chart is not drawn under it.
                                      std::weak_ptr<ScoreChart> covered = chart;
                                      fade->setOnComplete([covered] {
                                        if (auto c = covered.lock()) c->setVisible(false);
                                      });
                                      _juggler->add(fade);
                                    }));
                                    _juggler->add(dock);
                                  }),
                                  0.5);
  }));
  _juggler->add(grow);
}

}  // namespace lexoria
