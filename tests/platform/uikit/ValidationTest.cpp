#include <gtest/gtest.h>

#include <vector>

#include "UiKitFixture.h"
#include "platform/uikit/Control.h"

using platform::Control;
using platform::make;

namespace {

std::vector<const Control*> drawOrder;

class Counting : public Control {
public:
  int draws = 0;
  bool reinvalidateOnce = false;

protected:
  void draw() override {
    ++draws;
    drawOrder.push_back(this);
    if (reinvalidateOnce) {
      reinvalidateOnce = false;
      invalidate();
    }
  }
};

}  // namespace

TEST_F(UiKitTest, ValidationRunsOncePerFrameForAnInvalidatedControl) {
  auto c = make<Counting>();
  for (int i = 0; i < 5; ++i) c->invalidate();
  frame();
  EXPECT_EQ(c->draws, 0);  // off the stage: nothing is validated
  stage().addChild(c);
  c->invalidate("size");
  c->invalidate("data");
  EXPECT_EQ(c->draws, 0);  // deferred to the frame
  frame();
  EXPECT_EQ(c->draws, 1);
  EXPECT_FALSE(c->isInvalid());
  frame();
  EXPECT_EQ(c->draws, 1);  // nothing changed, nothing drawn
  c->invalidate();
  c->setSize(10, 10);
  frame();
  EXPECT_EQ(c->draws, 2);
  // Invalidated while drawing: drawn again in the next frame, not in the same pass.
  c->reinvalidateOnce = true;
  c->invalidate();
  frame();
  EXPECT_EQ(c->draws, 3);
  EXPECT_TRUE(c->isInvalid());
  frame();
  EXPECT_EQ(c->draws, 4);
  frame();
  EXPECT_EQ(c->draws, 4);
}

TEST_F(UiKitTest, ParentsValidateBeforeChildren) {
  auto parent = make<Counting>();
  auto child = make<Counting>();
  parent->addChild(child);
  child->invalidate();  // queued first, validated second
  stage().addChild(parent);
  drawOrder.clear();
  frame();
  ASSERT_EQ(drawOrder.size(), 2u);
  EXPECT_EQ(drawOrder[0], parent.get());
  EXPECT_EQ(drawOrder[1], child.get());
  EXPECT_EQ(parent->depth(), 1);
  EXPECT_EQ(child->depth(), 2);
}

TEST_F(UiKitTest, DisposedOrRemovedControlsAreNotDrawn) {
  auto a = make<Counting>();
  auto b = make<Counting>();
  stage().addChild(a);
  stage().addChild(b);
  frame();
  a->invalidate();
  b->invalidate();
  a->removeFromParent();
  b->dispose();
  frame();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 1);
  stage().addChild(a);  // still invalid: drawn once back on the stage
  frame();
  EXPECT_EQ(a->draws, 2);
}
