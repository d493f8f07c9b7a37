// The question reminder on a manual clock, and grid placement.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "shell/PositionUtil.h"
#include "shell/QuestionReminder.h"

using lexoria::PositionUtil;
using lexoria::QuestionReminder;
using platform::Point;

namespace {

// Drives one reminder by moving a manual clock and polling. Nothing fires while time merely
// passes, only inside observe(), so a test has to do both.
class Reminder : public ::testing::Test {
protected:
  void SetUp() override { clock = platform::useManualClock(100); }
  // The clock is process-wide, so it is taken out again before another test runs.
  void TearDown() override { platform::setMonotonicClock(nullptr); }
  // Polls every 16 ms for `ms`.
  void frames(double ms) {
    // The time covered is rounded up to whole polls: frames(9900) makes 619 polls, or 9.904 s, and
    // frames(200) makes 13, or 0.208 s.
    for (double t = 0; t < ms; t += 16) {
      clock->advance(0.016);
      r.observe();
    }
  }
  std::shared_ptr<platform::ManualClock> clock;
  QuestionReminder r;
  int calls = 0;
};

}  // namespace

TEST_F(Reminder, FiresAtTheFirstPollAtOrAfterTenSecondsThenEveryTenFromThatPoll) {
  r.observe();
  EXPECT_EQ(calls, 0) << "nothing before start";
  r.start([this] { ++calls; });
  clock->advance(9.999);
  r.observe();
  EXPECT_EQ(calls, 0);
  clock->advance(0.001);
  r.observe();
  EXPECT_EQ(calls, 1);
  clock->advance(25);  // a long frame gap gives one reminder
  r.observe();
  EXPECT_EQ(calls, 2);
  // Counted from the poll after the long gap, 9.904 s is still short of ten; the 0.208 s that
  // follow bring it to 10.112 s and one more reminder.
  frames(9900);
  EXPECT_EQ(calls, 2);
  frames(200);
  EXPECT_EQ(calls, 3);
  r.finish();
  frames(30000);
  EXPECT_EQ(calls, 3);
}

TEST_F(Reminder, SuspendedTimeDoesNotCount) {
  r.start([this] { ++calls; });
  frames(6000);
  r.pause();
  frames(20000);
  EXPECT_EQ(calls, 0);
  r.resume();
  // The six seconds before the pause are dropped too. Had they been kept, 6 + 9.904 s would have
  // fired here.
  frames(9900);
  EXPECT_EQ(calls, 0) << "ten seconds from the last poll while suspended";
  frames(200);
  EXPECT_EQ(calls, 1);
  // The last reminder lies about 0.11 s back, so without this reset the next 9.904 s would add up
  // to just over ten and fire.
  r.resetTime();
  frames(9900);
  EXPECT_EQ(calls, 1);
}

TEST(Grid, PlacesByIndexAndCentresAShortLastRow) {
  // With five columns, index 6 is row 1, column 1: x = 252.5 + 430 and y = 839 + 160.
  Point p = PositionUtil::getTablePosition(6, {252.5, 839}, 430, 160, 5);
  EXPECT_DOUBLE_EQ(p.x, 682.5);
  EXPECT_DOUBLE_EQ(p.y, 999);
  std::vector<platform::DisplayObjectPtr> items;
  for (int i = 0; i < 7; ++i) items.push_back(platform::make<platform::Quad>(100, 50, 0xFFFFFF));
  auto parent = platform::make<platform::Sprite>();
  PositionUtil::toTablePosition(parent.get(), items, {0, 0}, 100, 60, 5);
  EXPECT_DOUBLE_EQ(items[5]->x(), 0);
  EXPECT_DOUBLE_EQ(items[6]->x(), 100);
  EXPECT_EQ(parent->numChildren(), 7u);
  // Seven items leave two in the last row, three columns short of five. Half of that gap, 1.5 x
  // 100 = 150, is added to x = 0 and x = 100. The null parent means the items are only moved, not
  // added anywhere.
  PositionUtil::toTableCenteringPosition(nullptr, items, {0, 0}, 100, 60, 5);
  EXPECT_DOUBLE_EQ(items[4]->x(), 400);
  EXPECT_DOUBLE_EQ(items[5]->x(), 150) << "moved right by 1.5 column steps";
  EXPECT_DOUBLE_EQ(items[6]->x(), 250);
  EXPECT_DOUBLE_EQ(items[6]->y(), 60);
  // A property object is applied after the position: the place then names the pivot.
  PositionUtil::toTablePosition(nullptr, items, {10, 20}, 100, 60, 5,
                                platform::Value::object({{"pivotX", "center"}, {"pivotY", "center"}}));
  EXPECT_DOUBLE_EQ(items[0]->x(), 10);
  // Centre of the 100 by 50 quad. The x checked above stays 10, so setting the pivot must not
  // shift the position.
  EXPECT_DOUBLE_EQ(items[0]->pivotX(), 50);
  EXPECT_DOUBLE_EQ(items[0]->pivotY(), 25);
}
