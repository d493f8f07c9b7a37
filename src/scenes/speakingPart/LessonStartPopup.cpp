/*
 * Builds the whole popup in its constructor: a half-transparent black shade, a panel picture, a
 * cancel and a start button, then text lines on coloured bands. The two time strings are parsed
 * only to decide whether their lines appear, and that choice also sets the height of the
 * instruction lines. The callbacks stay in place until dispose() clears them.
 */
#include "scenes/speakingPart/LessonStartPopup.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "lesson/Shade.h"
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"

namespace lexoria {

using platform::Value;

namespace {

constexpr std::uint32_t BAND_COLOR = 0xA5CCE5;
constexpr double BAND_WIDTH = 874;
constexpr double BAND_HEIGHT = 140;

platform::TextFieldPtr line(const std::string& text) {
  return TypeWriter::textField(text, TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR, Value{{"size", 46}});
}

void centreAt(platform::DisplayObject& o, double cx, double cy) {
  o.setPosition(cx - o.width() / 2, cy - o.height() / 2);
}

std::shared_ptr<platform::Quad> band(double cx, double cy) {
  auto q = platform::make<platform::Quad>(BAND_WIDTH, BAND_HEIGHT, BAND_COLOR);
  centreAt(*q, cx, cy);
  return q;
}

}  // namespace

// Skips blanks, takes one optional sign and then insists on a digit, so " 45s" gives 45 and "-3"
// gives -3, while "", "+" and "abc" give 0.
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
  centreAt(*panel, 1103, 580);
  addChild(panel);

  auto cancel = ResourcesSplitStageCarpenter::newButton(this, "", "btn_end_hatsuon_lesson", "", UIFactory::tapped([this] {
    // The owner disposes the popup from here: the callback must outlive its own run.
    auto cancelled = _onCancel;
    if (cancelled) cancelled();
  }));
  centreAt(*cancel, 836, 797);
  cancel->activate();
  auto start = ResourcesSplitStageCarpenter::newButton(this, "", "btn_start_hatsuon_lesson", "", UIFactory::tapped([this] {
    auto started = _onStart;
    if (started) started();
  }));
  centreAt(*start, 1370, 797);
  start->activate();

  // The line prints the string as given, so "45s" passes this test and keeps its "s".
  if (wholeNumberOf(preTime) > 0) {
    preTimeText_ = line("準備時間は" + preTime + "秒");
    centreAt(*preTimeText_, 1100, 347);
  }
  if (wholeNumberOf(limitTime) > 0) {
    limitTimeText_ = line("制限時間は" + limitTime + "秒です。");
    centreAt(*limitTimeText_, 1100, 348);
  }
  // Both lines start centred at almost the same height, so each moves by half its own height to
  // stack them: at 60 high the first spans 287 to 347 and the second 348 to 408.
  if (preTimeText_ && limitTimeText_) {
    preTimeText_->setY(preTimeText_->y() - preTimeText_->height() / 2);
    limitTimeText_->setY(limitTimeText_->y() + limitTimeText_->height() / 2);
  }
  if (preTimeText_ || limitTimeText_) {
    _firstTextBg = band(1102, 360);
    addChild(_firstTextBg);
    if (preTimeText_) addChild(preTimeText_);
    if (limitTimeText_) addChild(limitTimeText_);
  }

  // With a time band, which ends at 430, the instruction band is centred on 570 and starts at 500;
  // without one it moves up to 450.
  const double instructionY = (preTimeText_ || limitTimeText_) ? 570 : 450;
  _nextTextBg = band(1102, instructionY);
  addChild(_nextTextBg);
  auto first = line("この後に出てくる設問を読んで");
  auto second = line("  発話を開始してください。");
  // Whatever the text height, the first line ends 13 above the band's centre and the second starts
  // 12 above it.
  centreAt(*first, 1102, instructionY - (first->height() / 2 + 13));
  centreAt(*second, 1102, instructionY + (second->height() / 2 - 12));
  addChild(first);
  addChild(second);
}

// With the callbacks emptied first, a later button press does nothing; one already running lives
// on in its local copy.
void LessonStartPopup::dispose() {
  _onStart = {};
  _onCancel = {};
  removeChildren(0, -1, true);
  removeFromParent(false);
  Sprite::dispose();
}

}  // namespace lexoria
