/*
 * Drives a header bar of its own through a timed sequence while its timer runs independently of
 * that sequence. The bar is made in createScene, put into a known state in willEnterScene, stepped
 * from enterScene and disposed of in exitScene. Between these, onEnterFrame derives the timer from
 * the scene's elapsed time. A null bar_ means there is no bar to drive, so the users of the
 * pointer test it first.
 */
#include "benches/SceneTestHeaderBar.h"

#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Test.h"
#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

void SceneTestHeaderBar::registerClass() { registerBench<SceneTestHeaderBar>(NAME); }

// Counts down within each period and holds zero for its rest: 3 gives 2, 6 would give -1 and is
// raised to 0, and 7 starts again at 5.
double SceneTestHeaderBar::timerAt(double elapsed) {
  const double t = TIME_MAX - std::fmod(elapsed, TIMER_PERIOD);
  return t > 0 ? t : 0;
}

Value SceneTestHeaderBar::getSceneSprites() {
  return Value::array({Value::object({{"width", ApplicationView::kLogicalWidth},
                                      {"height", ApplicationView::kLogicalHeight},
                                      {"color", 0xFFD441},
                                      {"x", 0},
                                      {"y", 0}})});
}

void SceneTestHeaderBar::createScene(Event& e) {
  SceneTest::createScene(e);
  // Without a running engine the bar is handed a null juggler.
  JugglerPtr global = Engine::current() ? Engine::current()->jugglerPtr() : nullptr;
  bar_ = make<CommonHeaderBar>(*this, global);
  addChild(bar_);
}

void SceneTestHeaderBar::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  if (!bar_) return;
  bar_->reset();
  // The later step that sets the progress to 10 relies on this maximum to fill the bar.
  bar_->setProgressMax(10);
  bar_->setTimeMax(TIME_MAX);
  bar_->setGlittering(false);
  bar_->bringFrontest();
}

void SceneTestHeaderBar::enterScene(Event& e) {
  SceneTest::enterScene(e);
  activateButtons();
  if (!bar_) return;
  auto test = std::make_shared<Test>("CommonHeaderBar Test");
  // The step looks at bar_ when it runs, not when it is built, so one that comes due after the bar
  // is gone does nothing.
  auto step = [this](double delay, const char* label, std::function<void(CommonHeaderBar&)> f) {
    return Test::Step{delay, label, [this, f = std::move(f)] {
                        if (bar_) f(*bar_);
                      }};
  };
  // The first six steps show and hide the parts without transitions and leave the bar hidden, so
  // that the animated round starts from the same state.
  runSequence(*test, {
      step(1, "show Bar", [](CommonHeaderBar& b) { b.show(false); }),
      step(1, "show Timer", [](CommonHeaderBar& b) { b.showTimer(false); }),
      step(1, "show Title", [](CommonHeaderBar& b) { b.showTitle("タイトル表示のテスト(中央)", "center", false); }),
      step(2, "hide Title", [](CommonHeaderBar& b) { b.hideTitle(false); }),
      step(1, "hide Timer", [](CommonHeaderBar& b) { b.hideTimer(false); }),
      step(1, "hide Bar", [](CommonHeaderBar& b) { b.hide(false); }),
      step(1, "show Bar Animated", [](CommonHeaderBar& b) { b.show(true); }),
      step(1, "show Timer Animated", [](CommonHeaderBar& b) { b.showTimer(true); }),
      step(1, "show Title Animated", [](CommonHeaderBar& b) { b.showTitle("タイトル表示のテスト(左)", "left", true); }),
      step(2, "hide Title Animated", [](CommonHeaderBar& b) { b.hideTitle(true); }),
      step(2, "mark 1(start glitter)", [](CommonHeaderBar& b) { b.setGlittering(true); }),
      step(2, "mark 2(add 1)", [](CommonHeaderBar& b) { b.addProgress(1); }),
      step(2, "mark 3(set to 5 and glitter off)", [](CommonHeaderBar& b) {
        b.setProgress(5);
        b.setGlittering(false);
      }),
      step(2, "mark 4(glitter on)", [](CommonHeaderBar& b) { b.setGlittering(true); }),
      step(2, "mark 5(set to max)", [](CommonHeaderBar& b) { b.setProgress(10); }),
      step(1, "hide Timer Animated", [](CommonHeaderBar& b) { b.hideTimer(true); }),
      step(1, "hide Bar   Animated", [](CommonHeaderBar& b) { b.hide(true); }),
      Test::Step{1, "test completed", [test] { test->finish(); }},
  });
}

void SceneTestHeaderBar::exitScene(Event& e) {
  deactivateButtons();
  if (bar_) {
    // The pointer is cleared last, since the two calls before it need the bar; from then on steps
    // and frames pass it by.
    bar_->removeFromParent();
    bar_->dispose();
    bar_.reset();
  }
  SceneTest::exitScene(e);
}

void SceneTestHeaderBar::onEnterFrame(double seconds) {
  SceneTest::onEnterFrame(seconds);
  if (bar_) bar_->setTime(timerAt(elapsedTime));
}

}  // namespace lexoria
