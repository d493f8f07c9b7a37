/*
 * Builds the whole popup in its constructor, from back to front: a dimming shade over the full
 * view, the panel picture, the two buttons, then the bands with their texts. Each time text passes
 * through wholeNumberOf, and the result decides which lines exist, where they stand and whether
 * the time band is made at all; the instruction band moves up when it is alone. A button tap only
 * calls the matching stored callback and changes nothing in the popup itself. Closing is left to
 * that callback's owner, through dispose, which also drops both callbacks.
 */
#include "scenes/speakingPart/shared/LessonStartPopup.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "lesson/Shade.h"
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"

namespace lexoria {

namespace {

constexpr std::uint32_t BAND_COLOR = 0xA5CCE5;
constexpr double BAND_WIDTH = 874;
constexpr double BAND_HEIGHT = 140;
constexpr double TEXT_SIZE = 46;
constexpr std::uint32_t TEXT_COLOR = 0x3F3430;
constexpr Box LINE{BAND_WIDTH, BAND_HEIGHT};

// The popup's numbers. The time lines stand one above, one below the time band's middle when
// both show, else the one alone on it; the two instruction lines likewise on theirs.
constexpr struct {
  Placement panel{1103, 580, Anchor::Centre};
  Placement cancel{836, 797, Anchor::Centre};
  Placement start{1370, 797, Anchor::Centre};
  double bandX = 1102, timeBandY = 360;
  Placement preTime{1100, 347, Anchor::Centre, LINE};
  Placement preTimeAbove{1100, 347, Anchor::Bottom, LINE};
  Placement limitTime{1100, 348, Anchor::Centre, LINE};
  Placement limitTimeBelow{1100, 348, Anchor::Top, LINE};
  // Both values are band middles. With the band height of 140, the time band covers 290 to 430 and
  // the instruction band 500 to 640, a gap of 70; alone, the instruction band covers 380 to 520.
  double instructionY = 570, instructionYAlone = 450;
  // The first instruction line ends this far above the band's middle, the second starts this far.
  double firstLineRise = 13, secondLineRise = 12;
} AT;

// The popup's texts take touches as the popup does.
platform::TextFieldPtr line(const std::string& text) {
  return SpeakingTaskSceneKit::label(text, TEXT_SIZE, TEXT_COLOR, LINE, true);
}

std::shared_ptr<platform::Quad> band(double cy) {
  auto q = platform::make<platform::Quad>(BAND_WIDTH, BAND_HEIGHT, BAND_COLOR);
  place(*q, {AT.bandX, cy, Anchor::Centre});
  return q;
}

}  // namespace

// The digit check accepts one optional sign, so "+-5" and "abc" give 0 while " 12x" gives 12. A
// negative number is returned as such, and the constructor's tests for more than 0 then treat it
// as no time. A number too large for a long comes back as the largest long, which still counts as
// a time.
long LessonStartPopup::wholeNumberOf(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
  return std::strtol(text.c_str(), nullptr, 10);
}

LessonStartPopup::LessonStartPopup(const std::string& preTime, const std::string& limitTime,
                                   std::function<void()> onStart, std::function<void()> onCancel)
    : _onStart(std::move(onStart)), _onCancel(std::move(onCancel)) {
  // The logical size at origin 0, 0 is the fallback while no application view exists. With a view,
  // its full area is used, whose left and top need not be 0.
  double fullWidth = ApplicationView::kLogicalWidth, fullHeight = ApplicationView::kLogicalHeight;
  double fullLeft = 0, fullTop = 0;
  if (const auto& view = ApplicationView::view()) {
    fullWidth = view->fullWidth();
    fullHeight = view->fullHeight();
    fullLeft = view->fullLeft();
    fullTop = view->fullTop();
  }
  // Takes every touch that misses the buttons.
  auto shade = platform::make<platform::Quad>(fullWidth, fullHeight, 0x000000);
  shade->setAlpha(0.5);
  shade->setPosition(fullLeft, fullTop);
  takeTouches(*shade);
  addChild(shade);

  auto panel = ResourcesSplitSpriteManager::getImage("base_n514");
  place(*panel, AT.panel);
  addChild(panel);

  auto cancel = ResourcesSplitStageCarpenter::newButton(this, "", "btn_end_hatsuon_lesson", "", UIFactory::tapped([this] {
    // The owner disposes the popup from here: the callback must outlive its own run.
    auto cancelled = _onCancel;
    if (cancelled) cancelled();
  }));
  place(*cancel, AT.cancel);
  cancel->activate();
  auto start = ResourcesSplitStageCarpenter::newButton(this, "", "btn_start_hatsuon_lesson", "", UIFactory::tapped([this] {
    // Copied for the same reason as in the cancel button: dispose empties _onStart, which would
    // destroy the function while it is still running.
    auto started = _onStart;
    if (started) started();
  }));
  place(*start, AT.start);
  start->activate();

  const bool both = wholeNumberOf(preTime) > 0 && wholeNumberOf(limitTime) > 0;
  if (wholeNumberOf(preTime) > 0) {
    // The text is shown as it was passed in, not as the parsed number; the parse only decides
    // whether the line appears.
    preTimeText_ = line("準備時間は" + preTime + "秒");
    SpeakingTaskSceneKit::placeText(*preTimeText_, both ? AT.preTimeAbove : AT.preTime);
  }
  if (wholeNumberOf(limitTime) > 0) {
    limitTimeText_ = line("制限時間は" + limitTime + "秒です。");
    SpeakingTaskSceneKit::placeText(*limitTimeText_, both ? AT.limitTimeBelow : AT.limitTime);
  }
  if (preTimeText_ || limitTimeText_) {
    // The band is added before its texts so that it lies behind them.
    _firstTextBg = band(AT.timeBandY);
    addChild(_firstTextBg);
    if (preTimeText_) addChild(preTimeText_);
    if (limitTimeText_) addChild(limitTimeText_);
  }

  const double instructionY = (preTimeText_ || limitTimeText_) ? AT.instructionY : AT.instructionYAlone;
  _nextTextBg = band(instructionY);
  addChild(_nextTextBg);
  auto first = line("この後に出てくる設問を読んで");
  auto second = line("  発話を開始してください。");
  // With time lines the middle is 570, so the first line ends at 557 and the second starts at 558;
  // without them the middle is 450 and the values are 437 and 438.
  SpeakingTaskSceneKit::placeText(*first, {AT.bandX, instructionY - AT.firstLineRise, Anchor::Bottom});
  SpeakingTaskSceneKit::placeText(*second, {AT.bandX, instructionY - AT.secondLineRise, Anchor::Top});
  addChild(first);
  addChild(second);
}

void LessonStartPopup::dispose() {
  // Both callbacks go first, which frees whatever they captured; a tap handler that still runs
  // finds an empty function and does nothing.
  _onStart = {};
  _onCancel = {};
  removeChildren(0, -1, true);
  removeFromParent(false);
  Sprite::dispose();
}

}  // namespace lexoria
