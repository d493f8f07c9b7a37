// An owner that calls out to code which may destroy it learns afterwards whether it is still there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Lifetime.h"

using platform::Lifetime;

TEST(LifetimeWatchTest, TellsWhetherTheOwnerOutlivedTheCallOut) {
  struct Owner {
    Lifetime life;
    std::function<void()> listener;
    // What the display objects do around a listener: stop touching members once it is gone.
    bool callOut() {
      const auto watch = life.watch();
      auto copy = listener;  // the listener may go with its owner
      copy();
      return !watch.ended();
    }
  };
  auto owner = std::make_unique<Owner>();
  owner->listener = [] {};
  EXPECT_TRUE(owner->callOut());

  Owner* raw = owner.get();
  owner->listener = [&owner] { owner.reset(); };
  EXPECT_FALSE(raw->callOut()) << "the listener destroyed the owner";

  Owner ended;
  ended.listener = [&ended] { ended.life.end(); };
  EXPECT_FALSE(ended.callOut()) << "an ended lifetime counts as gone too";
}
