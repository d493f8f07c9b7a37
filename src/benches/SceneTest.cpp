/*
 * Common ground of the developer benches: checks for a debug deployment, text buttons sized to
 * their labels, timed test steps and an on-screen log. createScene lays the paper, willEnterScene
 * opens the visit, enterScene adds the home button, and exitScene takes down log, visit and button
 * before the base class leaves. Log lines are collected under a lock in LogLines and reach the
 * text field from a per-frame listener.
 */
#include "benches/SceneTest.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <string_view>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/Preference.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/objects/Quad.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

bool SceneTest::available() { return Preference::current().debug(); }

// For factories, which answer with null; requireDebug is the throwing counterpart.
std::shared_ptr<Object> SceneTest::refuse() {
  trace("[SceneTest] developer scenes exist only with a debug deployment");
  return nullptr;
}

void SceneTest::requireDebug() {
  if (!available()) throw Error("developer scenes exist only with a debug deployment");
}

// Sizes the button around its label, then centres the label. A label 200.4 by 40 with minimums 0
// and 84 gives 257 by 84: 256.4 is rounded up, and 70 is below the minimum.
void SceneTest::fitLabel(StandardButton& button, double minWidth, double minHeight) {
  const auto& label = button.labelField();
  if (!label) return;
  // Has to come before the measuring below, so that width() follows the text and not the old box.
  label->setAutoSize("horizontal");
  // Whole points, so the stretched picture has no seam.
  const double width = std::ceil(std::max(minWidth, label->width() + 56));
  const double height = std::ceil(std::max(minHeight, label->height() + 30));
  button.setWidth(width);
  button.setHeight(height);
  // The offsets are read from STYLE_DEBUG whatever style the button was made with; textButton's
  // style keeps them unchanged.
  const Value& style = StandardButton::STYLE_DEBUG;
  label->setPivot(label->width() / 2, label->height() / 2);
  label->setPosition(width / 2 + style["label_offset_x"].toNumber(),
                     height / 2 + style["label_offset_y"].toNumber());
}

StandardButtonPtr SceneTest::textButton(DisplayObjectContainer& parent, const std::string& label,
                                        std::function<void()> onPush, double x, double y,
                                        const DisplayObjectPtr& after) {
  // Built once, at the first call, when STYLE_DEBUG is sure to exist. The nested label style is
  // edited as a copy and set back.
  static const Value style = [] {
    Value s = StandardButton::STYLE_DEBUG;
    s.set("min_width", 0);
    s.set("min_height", 84);
    Value labelStyle = s["label_style"];
    labelStyle.set("size", 26);
    s.set("label_style", labelStyle);
    return s;
  }();
  auto button = make<StandardButton>(label, std::move(onPush), false, style);
  button->setAvoidFilter(true);
  fitLabel(*button, 0, 84);
  // Positions compare only within one parent, so an `after` from elsewhere is ignored. With
  // `after` at 300 and 120 wide, x becomes at least 436.
  if (after && after->parent() == &parent) x = std::max(x, after->x() + after->width() + 16);
  // The home button holds the top-left corner of the scene.
  if (hasHomeButton() && &parent == this && y < HOME_BUTTON_BOTTOM) x = std::max(x, HOME_BUTTON_RIGHT + 16);
  button->setPosition(x, y);
  parent.addChild(button);
  registerButtons(button);
  return button;
}

Value SceneTest::assetList(const std::vector<std::string>& paths) {
  Array resources(paths.begin(), paths.end());
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", Value::array(std::move(resources))}})});
}

// The buttons get no positions of their own; call layOutButtons with the same id once the plan is
// built to spread them out.
Value SceneTest::debugButtonsPlan(const std::string& id,
                                  const std::vector<std::pair<std::string, std::function<void()>>>& buttons) {
  Array inner;
  for (const auto& [label, push] : buttons)
    inner.push_back(Value::object({{"debugButton", Value::function([push](const Array&) {
                                     // `push` is captured by copy because the plan outlives the
                                     // caller's list.
                                     push();
                                     return Value();
                                   })},
                                   {"text", label}}));
  return Value::object({{"id", id}, {"x", 0}, {"y", 0}, {"inner", Value::array(std::move(inner))}});
}

void SceneTest::layOutButtons(const std::string& id, double width, double height, double minWidth,
                              double minHeight, double labelScale) {
  auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(stageCarpenter->getById(id));
  if (!box) return;
  // The home button holds the top-left corner of the scene.
  if (hasHomeButton() && box->x() < HOME_BUTTON_RIGHT + 16 && box->y() < HOME_BUTTON_BOTTOM) {
    // The width shrinks by the distance the box moves, which keeps its right edge in place. This
    // must be worked out before setX changes x.
    width -= HOME_BUTTON_RIGHT + 16 - box->x();
    box->setX(HOME_BUTTON_RIGHT + 16);
  }
  for (int i = 0; i < box->numChildren(); ++i)
    if (auto b = std::dynamic_pointer_cast<StandardButton>(box->getChildAt(i))) {
      // Scales the current size, so repeated calls add up: 26 at 0.5 gives 13, then 6.5. It comes
      // before fitLabel, which measures the result.
      if (labelScale != 1 && b->labelField()) b->labelField()->setFontSize(b->labelField()->fontSize() * labelScale);
      fitLabel(*b, minWidth, minHeight);
    }
  Util::distributeObjects(*box, width, height);
}

// Turns each step into a function that waits for its delay, runs and then calls `next`. Both the
// start and the delayed part are wrapped in whileShown, since the delay may end after the scene
// was left. A step without a function still traces its label and passes on.
void SceneTest::runSequence(Test& test, std::vector<Test::Step> steps) {
  std::vector<std::function<void(std::function<void()>)>> functions;
  functions.reserve(steps.size());
  for (auto& step : steps) {
    functions.push_back(whileShown([this, step = std::move(step)](std::function<void()> next) {
      callOnGlobalJuggler(step.delay, whileShown([step, next = std::move(next)] {
        trace("[Test] sequencialExecute: " + step.label);
        if (step.fn) step.fn();
        next();
      }));
    }));
  }
  test.serialExecute(std::move(functions));
}

TextInputPtr SceneTest::textInput(double x, double y, const std::string& text, bool masked, double width) {
  auto in = make<TextInput>();
  in->setBackgroundSkin(make<Quad>(width, 85, 0xE4E4E4));
  in->setSize(width, 85);
  in->setFontSize(30);
  in->setPadding(20, 10, 10, 10);
  in->setDisplayAsPassword(masked);
  in->setText(text);
  in->setPosition(x, y);
  addChild(in);
  stageCarpenter->addRemovePool(in);
  return in;
}

void SceneTest::createScene(Event& e) {
  SceneContents::createScene(e);
  // A plain paper under whatever the bench draws.
  auto paper = make<Quad>(ApplicationView::kLogicalWidth, ApplicationView::kLogicalHeight, PAPER_COLOR);
  paper->setTouchable(false);
  // Index 0 puts the paper beneath anything the base class has already added.
  addChildAt(paper, 0);
}

void SceneTest::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  visit_.begin();
  shown_ = true;
  // A bench that wants the bar shows it again later, as OverlayMediaBench::enterScene does.
  if (_headerBar) _headerBar->setVisible(false);
}

void SceneTest::enterScene(Event& e) {
  SceneContents::enterScene(e);
  if (!hasHomeButton()) return;
  // Made anew at each entry, because exitScene disposes it.
  homeButton_ = UIFactory::newButton(this, "", HOME_BUTTON_TEXTURE, "", [] {
    StoryBoard::gotoScene(Value(SceneNames::TEST_HOME));
  });
  homeButton_->setPosition(HOME_BUTTON_X, HOME_BUTTON_Y);
  homeButton_->activate();
}

namespace {

// The page holds this many lines of the log's size.
constexpr std::size_t kLogLines = 26;
constexpr double kLogSize = 30;

}  // namespace

// The text of the log page, apart from the field that shows it. The mutex lets lines arrive from a
// thread other than the one that draws.
struct SceneTest::LogLines {
  std::mutex m;
  std::deque<std::string> lines;
  std::size_t dropped = 0;  // earlier lines the page no longer holds
  bool changed = false;
  // The notice takes one of the 26 lines. At the 27th line two are dropped, leaving 25 and the
  // notice; from then on each new line drops one.
  void add(std::string_view line) {
    std::lock_guard<std::mutex> lock(m);
    lines.emplace_back(line);
    // Once lines drop off the top, the first line of the page says so.
    if (lines.size() > kLogLines || dropped > 0)
      while (lines.size() > kLogLines - 1) {
        lines.pop_front();
        ++dropped;
      }
    changed = true;
  }
};

void SceneTest::showTestLog() {
  // A second call during the same visit changes nothing.
  if (logField_) return;
  const double x = HOME_BUTTON_RIGHT + 24, y = HOME_BUTTON_Y;
  logField_ = make<TextField>(ApplicationView::kLogicalWidth - x - 24, ApplicationView::kLogicalHeight - y - 24, "",
                              FontRegistry::kJapanese, kLogSize, 0x222222);
  logField_->setHAlign("left");
  logField_->setVAlign("top");
  logField_->setAutoScale(true);
  logField_->setTouchable(false);
  logField_->setPosition(x, y);
  addChild(logField_);
  logLines_ = std::make_shared<LogLines>();
  // The observer holds the lines weakly, so it does not keep them alive after exitScene; lock()
  // keeps them for the length of one add.
  std::weak_ptr<LogLines> lines = logLines_;
  Test::setObserver([lines](const std::string& line) {
    if (auto l = lines.lock()) l->add(line);
  });
  logFrame_ = addEventListener("enterFrame", [this](Event&) { refreshLog(); });
}

// Without a preceding showTestLog the line is discarded.
void SceneTest::log(const std::string& line) {
  if (logLines_) logLines_->add(line);
}

void SceneTest::refreshLog() {
  if (!logLines_ || !logField_) return;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(logLines_->m);
    // Frames without new lines stop here and leave the field untouched.
    if (!logLines_->changed) return;
    logLines_->changed = false;
    if (logLines_->dropped > 0)
      text = "… (" + std::to_string(logLines_->dropped) + " earlier lines not shown)";
    for (const auto& l : logLines_->lines) text += (text.empty() ? "" : "\n") + l;
  }
  // Set after the lock is released, so threads adding lines do not wait for the text field.
  logField_->setText(text);
}

void SceneTest::exitScene(Event& e) {
  if (logLines_) {
    // The observer goes first, so no new lines are sent while the log is taken down. Clearing the
    // field pointer below lets showTestLog work again on the next visit.
    Test::setObserver(nullptr);
    logLines_.reset();
    if (logFrame_) removeEventListener("enterFrame", logFrame_);
    logFrame_.reset();
    if (logField_) logField_->removeFromParent(true);
    logField_.reset();
  }
  visit_.end();
  shown_ = false;
  if (homeButton_) {
    homeButton_->deactivate();
    homeButton_->removeFromParent();
    homeButton_->dispose();
    homeButton_.reset();
  }
  SceneContents::exitScene(e);
}

}  // namespace lexoria
