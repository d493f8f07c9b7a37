/*
 * Starts two independent tests on entering: a series of background changes that leads into a chain
 * of slower ones and compares nothing itself, and a lock test that judges the order of its
 * callbacks by counting them. willEnterScene builds the background before the series needs it, and
 * exitScene disposes of it. The delayed callbacks are tied to the visit, so leaving the scene
 * stops what is still pending.
 */
#include "benches/SceneTestBackgroundImage.h"

#include "WyPlatform/Test.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

void SceneTestBackgroundImage::registerClass() { registerBench<SceneTestBackgroundImage>(NAME); }

Value SceneTestBackgroundImage::requiredAssetsList() const { return assetList({BG4}); }

void SceneTestBackgroundImage::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  // exitScene clears the pointer, so the next visit builds a new background.
  if (background_) return;
  background_ = make<BackgroundImage>();
  addChildAt(background_, 1);
  background_->changeTo(BG1);
}

void SceneTestBackgroundImage::enterScene(Event& e) {
  SceneTest::enterScene(e);
  startSeries();
  startLockChecks();
  activateButtons();
}

void SceneTestBackgroundImage::exitScene(Event& e) {
  deactivateButtons();
  if (background_) {
    background_->removeFromParent();
    background_->dispose();
    background_.reset();
  }
  SceneTest::exitScene(e);
}

void SceneTestBackgroundImage::startSeries() {
  auto test = std::make_shared<Test>("BackgroundImage Test");
  auto change = [this](double delay, const char* label, const char* source) {
    return Test::Step{delay, label, [this, source] {
                        if (background_) background_->changeTo(source);
                      }};
  };
  // Each delay counts from the step before, so the twelve add up to 15 * T and the last change,
  // which leads into startChain, begins about 15 seconds after entering.
  runSequence(*test, {
      change(2 * T, "changeTo 1-1", BG1),
      change(T, "changeTo 1-2", BG1),
      change(T, "changeTo 1-3", BG1),
      change(T, "changeTo 1-4", BG1),
      change(2 * T, "changeTo 2-1", BG4),
      change(T, "changeTo 2-2", BG1),
      change(T, "changeTo 2-3", BG4),
      change(T, "changeTo 2-4", BG1),
      change(2 * T, "changeTo 3-1", BG5),
      change(T, "changeTo 3-2", BG_AB),
      change(T, "changeTo 3-3", BG4),
      Test::Step{T, "changeTo 3-4",
                 [this] {
                   if (background_) background_->changeTo(BG1, T, whileShown([this] { startChain(); }));
                 }},
  });
}

void SceneTestBackgroundImage::startChain() {
  auto test = std::make_shared<Test>("BackgroundImage Test");
  std::vector<std::function<void(std::function<void()>)>> changes;
  for (const char* source : {BG5, BG5, BG_AB, BG5, BG4, BG1}) {
    // The next callback is passed on as the end of the fade, so a change starts only once the one
    // before has reported its end. With BG5 twice in a row, the chain goes on only if a repeated
    // picture reports one too.
    changes.push_back(whileShown([this, source](std::function<void()> next) {
      trace(std::string("[BackgroundImage Test] chain: changeTo ") + source);
      if (background_) background_->changeTo(source, T, whileShown(std::move(next)));
    }));
  }
  test->serialExecute(std::move(changes));
}

void SceneTestBackgroundImage::startLockChecks() {
  lock1_ = std::make_shared<Mutex>();
  lock2_ = std::make_shared<Mutex>();
  auto test = std::make_shared<Test>("BackgroundImage Test");
  auto counter = std::make_shared<int>(0);
  // Each check counts first, then compares the count with its number.
  auto check = [test, counter](int expected, const std::string& label) {
    ++*counter;
    test->eq(Value(*counter), Value(expected), label);
  };
  // The waiting callbacks contain release and are held by the locks; shared pointers in it would
  // let a lock keep itself alive.
  std::weak_ptr<Mutex> weak1 = lock1_, weak2 = lock2_;
  auto release = [weak1, weak2](int which) {
    if (auto l = which == 1 ? weak1.lock() : weak2.lock()) l->unlock();
  };
  const std::vector<std::shared_ptr<Mutex>> both = {lock1_, lock2_};

  check(1, "try lock 1,2 - A");
  Mutex::multiWaitLock(both, [=, this](bool) {
    check(2, "locked 1,2 - A");
    callOnGlobalJuggler(0.5, whileShown([=] {
      check(6, "unlock 1 - A");
      release(1);
    }));
    callOnGlobalJuggler(1, whileShown([=] {
      check(7, "unlock 2 - A");
      release(2);
    }));
  });
  check(3, "try lock 1,2 - B");
  // A frees lock 1 at 0.5 seconds and lock 2 at 1. B queued before C, so lock 1 is kept for B,
  // which runs at 1 second as number 8; its releases at 1.5 and 2 seconds let C and D run as 10
  // and 12. Had C got lock 1 at 0.5, it would have counted 7 against its 10.
  Mutex::multiWaitLock(both, [=, this](bool) {
    check(8, "locked 1,2 - B");
    callOnGlobalJuggler(0.5, whileShown([=] {
      check(9, "unlock 1 - B");
      release(1);
    }));
    callOnGlobalJuggler(1, whileShown([=] {
      check(11, "unlock 2 - B");
      release(2);
    }));
  });
  check(4, "try lock 1 - C");
  lock1_->waitLock([=](bool) {
    check(10, "locked 1 - C - unlock");
    release(1);
  });
  check(5, "try lock 2 - D");
  lock2_->waitLock([=](bool) {
    check(12, "locked 2 - D - unlock");
    release(2);
    test->finish();
  });
}

}  // namespace lexoria
