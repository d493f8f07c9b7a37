// The display, control, background, lock and drag-and-drop benches.
#include <gtest/gtest.h>

#include <algorithm>

#include "BenchFixture.h"
#include "benches/SceneTestBackgroundImage.h"
#include "benches/SceneTestDragDropClasses.h"
#include "benches/SceneTestMailbox.h"
#include "benches/SceneTestScrollField.h"
#include "platform/core/Trace.h"

using namespace lexoria;
using platform::Value;

namespace benchtest {
namespace {

class DisplayBenches : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    start();
    ASSERT_TRUE(reachLogin());
  }
  // The middle of an object in stage coordinates, which is what the simulated taps and drags take.
  // An object at x 100 with width 40 gives 120.
  platform::Point centre(const platform::DisplayObjectPtr& o) {
    auto b = o->getBounds(headless->engine().stagePtr().get());
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  // Advances in steps of 0.05 s until the time is covered, so the last step can overshoot:
  // run(0.12) makes three steps, 0.15 s.
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) headless->step(0.05);
  }
  // rfind() with position 0 looks at the start of the line alone, so a prefix further inside does
  // not count. The order of the trace is kept, and tests rely on it for the last line and for
  // sequences.
  static std::vector<std::string> linesStarting(const platform::ScopedTraceCapture& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : trace.lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(DisplayBenches, ScrollFieldBenchMovesToTheBottomJumpsBackAndAScrollOnTestCancelsItsPress) {
  auto bench = enter<SceneTestScrollField>(SceneTestScrollField::NAME);
  ASSERT_TRUE(bench && bench->field1() && bench->field2());
  bench->moveBottom();
  // Stops part of the way through the movement, to show that the field glides; the run below lets
  // it arrive at exactly 1200. jumpTop() is checked with no step in between, as it has to act at
  // once.
  headless->step(0.15);
  EXPECT_GT(bench->field1()->scrollY(), 0);
  EXPECT_LT(bench->field1()->scrollY(), 1200);
  run(0.3);
  EXPECT_DOUBLE_EQ(bench->field1()->scrollY(), 1200);
  bench->jumpTop();
  EXPECT_DOUBLE_EQ(bench->field1()->scrollY(), 0);

  auto at = centre(bench->testButton());
  {
    platform::ScopedTraceCapture trace;
    // The drag starts on the button and goes up by 300, so the same touch is first a press and
    // then a scroll.
    headless->drag(at.x, at.y, at.x - 200, at.y - 300, 8);
    run(0.5);
    EXPECT_FALSE(trace.contains("Button Pushed.")) << "the scroll cancelled the press";
    EXPECT_GT(bench->field2()->scrollY(), 0);
  }
  {
    // A new capture, so that the message looked for here cannot come from the drag before.
    platform::ScopedTraceCapture trace;
    // The scroll has moved the button, so its position has to be worked out again.
    at = centre(bench->testButton());
    headless->tap(at.x, at.y);
    headless->stepFrames(3);
    EXPECT_TRUE(trace.contains("Button Pushed."));
  }
  // Contents no taller than the frame: no vertical scrolling until they are restored.
  bench->setSmallContent(true);
  EXPECT_EQ(bench->field2()->scrollRangeY(), 0);
  bench->setBigFrame(true);
  EXPECT_EQ(bench->field2()->scrollRangeX(), 0);
  bench->setSmallContent(false);
  EXPECT_GT(bench->field2()->scrollRangeY(), 0);
  bench->disposeFields();
  EXPECT_FALSE(bench->field1());
  ASSERT_TRUE(enter(SceneNames::TEST_HOME)) << "leaving after dispose disposes nothing twice";
}

TEST_F(DisplayBenches, TheMailboxHolds301RowsAndScrollsOverItsContentLessItsFrame) {
  auto bench = enter<SceneTestMailbox>(SceneTestMailbox::NAME);
  ASSERT_TRUE(bench && bench->field());
  auto& content = *bench->field()->content();
  // The rows come last, three objects each.
  const int last = content.numChildren() - 3;
  // 301 rows of three objects make 903 children, which puts the last row at index 900 or later if
  // other children come first.
  ASSERT_GE(last, 3 * 300);
  auto lastTitle = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(content.getChildAt(last + 1));
  ASSERT_TRUE(lastTitle);
  // The title text is the last child of the row's second object.
  auto title = std::dynamic_pointer_cast<platform::TextField>(lastTitle->getChildAt(lastTitle->numChildren() - 1));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "テストおしらせ300");
  EXPECT_EQ(content.getChildAt(last + 2)->name(), "300");
  // 100 above the rows, 300 rows of 150, and 150 for the last row make 45250; less the frame
  // height of 581.5 the range is 44668.5.
  EXPECT_DOUBLE_EQ(bench->field()->scrollRangeY(), 100 + 150 * 300 + 150 - 581.5);
  auto at = centre(bench->field());
  headless->drag(at.x, at.y + 200, at.x, at.y - 200, 8);
  run(0.5);
  EXPECT_GT(bench->field()->scrollY(), 100);
}

TEST_F(DisplayBenches, TheLockChecksPassTwelveOfTwelveInOrderAndTheSeriesEndsWithItsChain) {
  platform::ScopedTraceCapture trace;
  StoryBoard::gotoScene(Value(SceneTestBackgroundImage::NAME));
  // Waits for the scene name alone and not for an idle stack, so that the count of five below is
  // read before the later, timed checks arrive.
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneTestBackgroundImage::NAME; }));
  auto bench = std::dynamic_pointer_cast<SceneTestBackgroundImage>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(bench);
  ASSERT_TRUE(pumpUntil([&] { return !linesStarting(trace, "- ok:").empty(); }));
  EXPECT_EQ(linesStarting(trace, "- ok:").size(), 5u) << "checks 1 to 5 pass before entering returns";
  run(2.2);
  // A holds both locks while B waits for both, C for lock 1 and D for lock 2. Once A has released
  // both, B gets its turn ahead of C and D; B then releases one lock at a time, which lets C and
  // then D through.
  const std::vector<std::string> expected = {
      "try lock 1,2 - A", "locked 1,2 - A",  "try lock 1,2 - B",      "try lock 1 - C",
      "try lock 2 - D",   "unlock 1 - A",    "unlock 2 - A",          "locked 1,2 - B",
      "unlock 1 - B",     "locked 1 - C - unlock", "unlock 2 - B",    "locked 2 - D - unlock"};
  auto oks = linesStarting(trace, "- ok:");
  // Fatal because the loop below indexes the found lines by the expected ones.
  ASSERT_EQ(oks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NE(oks[i].find(expected[i]), std::string::npos) << oks[i];
  EXPECT_TRUE(linesStarting(trace, "! NG:").empty());
  EXPECT_FALSE(bench->lock1()->isLocked());
  EXPECT_FALSE(bench->lock2()->isLocked());

  // The series (17 t) and its chain of six slow cross-fades.
  run(17 * SceneTestBackgroundImage::T + 7 * SceneTestBackgroundImage::T);
  auto chain = linesStarting(trace, "[BackgroundImage Test] chain:");
  ASSERT_EQ(chain.size(), 6u);
  EXPECT_NE(chain.back().find("alphabet_bg1"), std::string::npos);
  // The closing bracket and space matter: the bench's own lines begin "[BackgroundImage Test]" and
  // do not match this text.
  EXPECT_FALSE(trace.contains("[BackgroundImage] ")) << "every picture loaded";
}

TEST_F(DisplayBenches, LeavingTheBackgroundBenchEndsItsPendingSteps) {
  ASSERT_TRUE(enter(SceneTestBackgroundImage::NAME));
  run(3);
  ASSERT_TRUE(enter(SceneNames::TEST_HOME));
  // Opened after leaving, so the lines traced during the first three seconds do not count; the
  // long run then gives any step still pending time to show itself.
  platform::ScopedTraceCapture trace;
  run(30);
  EXPECT_TRUE(linesStarting(trace, "[Test] sequencialExecute:").empty());
  EXPECT_TRUE(linesStarting(trace, "[BackgroundImage Test]").empty());
}

TEST_F(DisplayBenches, TheShootPuzzleTracesEveryDropAndIgnoresDragsWhileTheKitIsOff) {
  platform::ScopedTraceCapture trace;
  auto bench = enter<SceneTestDragDropClasses>(SceneTestDragDropClasses::NAME);
  ASSERT_TRUE(bench);
  const auto& tiles = bench->tiles();
  const auto& targets = bench->targets();
  ASSERT_EQ(tiles.size(), 5u);
  // Drags a tile from where it is now to a target and waits half a second, so the drop has been
  // handled before the next one begins.
  auto dropOn = [&](std::size_t tile, std::size_t target) {
    headless->drag(tiles[tile]->x(), tiles[tile]->y(), targets[target]->x(), targets[target]->y(), 4);
    run(0.5);
  };
  dropOn(0, 0);
  for (const char* line : {"ドロップ済: S <= S", "未ドロップ: h", "正解？: false 全部埋まってる？:false"})
    EXPECT_TRUE(trace.contains(line)) << line;

  // The bench switches the kit off and on by itself; the test waits for the trace of each change
  // instead of counting time.
  ASSERT_TRUE(pumpUntil([&] { return trace.contains("DragDropSystem: deactivated"); }));
  dropOn(1, 1);
  EXPECT_EQ(targets[1]->droppedDraggable(), nullptr) << "no drag while the kit is off";
  ASSERT_TRUE(pumpUntil([&] { return trace.contains("DragDropSystem: activated"); }));
  // The two "o" tiles swapped are still right.
  dropOn(1, 1);
  // Tiles 2 and 3 go to each other's targets, and the final verdict must still be true.
  dropOn(3, 2);
  dropOn(2, 3);
  dropOn(4, 4);
  // Each drop traces a verdict and the earlier ones are false, so the last line is the one to
  // judge.
  EXPECT_EQ(linesStarting(trace, "正解？:").back(), "正解？: true 全部埋まってる？:true");
}

}  // namespace
}  // namespace benchtest
