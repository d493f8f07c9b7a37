/*
 * Checks four helpers against exact expected output: the view geometry, the check recorder, its
 * step runners and the load monitor. The recorder and monitor tests open a trace capture before
 * they act and then compare the captured lines, so the wording of a trace is part of what is
 * tested. Timed parts run on simulated time, from the headless engine's fixed frame or a manual
 * clock. The view and the monitor are reached through static accessors, so they carry state from
 * one use to the next.
 */
#include <gtest/gtest.h>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/PerformanceMonitor.h"
#include "WyPlatform/Test.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "support/engine/HeadlessEngine.h"

using platform::Value;

TEST(ApplicationView, DerivesEdgesAndReplacesTheStaticView) {
  auto first = lexoria::ApplicationView::create(2208, 1242, 207, 0, 2208, 1656, 0, 0, 0.5);
  EXPECT_EQ(lexoria::ApplicationView::view(), first);
  EXPECT_EQ(first->bottom(), 207 + 1242);
  EXPECT_EQ(first->right(), 2208);
  EXPECT_EQ(first->fullBottom(), 1656);
  EXPECT_EQ(first->fullRight(), 2208);
  EXPECT_EQ(first->resolutionForFilter(), 2);
  EXPECT_EQ(first->bannerHeight(), 0);
  // The left offset now counts: 10 + 2208 = 2218. With the first view's offset of 0, a right edge
  // that was merely the width would also have passed.
  auto second = lexoria::ApplicationView::create(2208, 1242, 0, 10, 2228, 1242, 0, 0, 1);
  EXPECT_EQ(lexoria::ApplicationView::view(), second);
  EXPECT_EQ(second->right(), 2218);
}

TEST(CheckRecorder, TracesChecksAndTheSummary) {
  platform::ScopedTraceCapture cap;
  lexoria::Test t("bench");
  t.eq(1, "1", "number and text");
  // The margin is inclusive, and 0.95 sits exactly on its edge. In doubles 1 - 0.95 comes out
  // slightly above 0.05, so comparing that difference with the margin would fail here, while
  // comparing 0.95 with 1 - 0.05 passes.
  t.within(0.95, 1, 0.05, "close");
  t.within(0.94, 1, 0.05, "far");
  t.finish();
  const std::vector<std::string> want = {
      "bench : test started.",
      "- ok: number and text",
      "- ok: close",
      "! NG: far , value: 0.94 , expected: 1",
      "bench   1 of 3 tests is NG.",
  };
  EXPECT_EQ(cap.lines(), want);
  EXPECT_EQ(t.count(), 3);
  EXPECT_EQ(t.passed(), 2);
}

TEST(CheckRecorder, CheckKinds) {
  platform::ScopedTraceCapture cap;
  lexoria::Test t("kinds");
  struct Case {
    Value a, b;
    bool equal;
  } cases[] = {
      {1, "1", true}, {true, 1, true}, {false, "0", true}, {"a", "a", true}, {Value::null(), Value(), true},
      {0, Value::null(), false}, {"1.0", 1, true}, {"x", 0, false}, {Value::array({1}), Value::array({1}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(lexoria::Test::looseEquals(c.a, c.b), c.equal) << c.a.toString() << " " << c.b.toString();
  // ok() goes by truthiness: 0 and NaN are recorded as NG, a non-empty text passes.
  t.ok(Value(0), "zero");
  t.ok(Value(""), "empty");
  t.ok(Value(std::nan("")), "nan");
  t.ok(Value("x"), "text");
  // ne() compares as loosely as eq(), so the number 2 and the text "2" count as a match and the
  // check fails.
  t.ne(2, "2", "same");
  t.ne(2, 3, "differs");
  t.finish();
  EXPECT_TRUE(cap.contains("! NG: zero"));
  EXPECT_TRUE(cap.contains("! NG: nan"));
  EXPECT_TRUE(cap.contains("- ok: text"));
  EXPECT_TRUE(cap.contains("! NG: same , value: 2  (is matched with expected value)"));
  EXPECT_TRUE(cap.contains("- ok: differs"));
  lexoria::Test all("fine");
  all.ok(true, "x");
  all.finish();
  EXPECT_EQ(cap.lines().back(), "fine : all 1 tests ok.");
}

TEST(CheckRecorder, DiagShowsTextsAsTheyAreAndOtherValuesAsDumps) {
  platform::ScopedTraceCapture cap;
  lexoria::Test t("d");
  t.diag(Value{{"k", 1}}, "obj");
  t.diag("plain");
  t.diag(Value::null(), "n");
  const auto lines = cap.lines();
  // The start line comes first, then one line for each diag() call; without finish() there is no
  // summary.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "- DIAG  obj : {\n\tk : 1\n} as Object");
  EXPECT_EQ(lines[2], "- DIAG: plain");
  EXPECT_EQ(lines[3], "- DIAG  n : null");
}

TEST(CheckRecorder, StepRunners) {
  testsupport::HeadlessEngine engine(320, 180, 0.1);
  platform::ScopedTraceCapture cap;
  lexoria::Test t("steps");
  std::vector<std::pair<std::string, double>> ran;
  auto now = [] { return platform::monotonicClock().now(); };
  // Each delay counts from the step before it, so the second step is due at 0.5 + 1 = 1.5 s, after
  // 15 frames of 0.1 s.
  t.sequencialExecute({{0.5, "first", [&] { ran.push_back({"first", now()}); }},
                       {1, "second", [&] { ran.push_back({"second", now()}); }}});
  for (int i = 0; i < 14 && ran.size() < 2; ++i) engine.step();
  EXPECT_EQ(ran.size(), 1u);  // 1.4 s: the second step is not due yet
  for (int i = 0; i < 4; ++i) engine.step();
  ASSERT_EQ(ran.size(), 2u);
  // A step can only run on a frame, so the gap may be off by one frame of 0.1 s; the extra 0.01
  // absorbs rounding.
  EXPECT_NEAR(ran[1].second - ran[0].second, 1.0, 0.11);
  EXPECT_TRUE(cap.contains("[Test] sequencialExecute: second"));

  std::vector<int> order;
  std::function<void()> held;
  // A step runs only when the one before calls its next. The second step stores it instead, which
  // keeps the third waiting until held() is called.
  t.serialExecute({[&](std::function<void()> next) {
                     order.push_back(1);
                     next();
                   },
                   [&](std::function<void()> next) {
                     order.push_back(2);
                     held = next;
                   },
                   [&](std::function<void()>) { order.push_back(3); }});
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  held();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(PerformanceMonitor, ReportsWholeSeconds) {
  auto clock = platform::useManualClock(10);
  platform::ScopedTraceCapture cap;
  auto& mon = lexoria::PerformanceMonitor::getInstance();
  mon.start(Value::classRef("LexoriaPackage.scenes::SceneDoor"));
  // The total is 0.3 + 0.9 + 0.6 = 1.8 s and the download 0.9 s. They are reported as 1 and 0, so
  // seconds are cut off, not rounded.
  clock->advance(0.3);
  mon.startDownload();
  clock->advance(0.9);
  mon.stopDownload();
  clock->advance(0.6);
  mon.stop();
  EXPECT_EQ(mon.toString(), "[MON] LexoriaPackage.scenes::SceneDoor : Total:1 sec, Download:0 sec.");
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"[MON] Monitoring start : LexoriaPackage.scenes::SceneDoor",
                                                   "[MON] Start downloading", "[MON] Stop downloading",
                                                   "[MON] Monitoring stop"}));
  // A new change starts from nothing: no download counted.
  mon.start("Other");
  clock->advance(2.5);
  mon.stop();
  EXPECT_EQ(mon.toString(), "[MON] Other : Total:2 sec, Download:0 sec.");
  // The clock is process-wide, so the manual one is taken out again before other tests run.
  platform::setMonotonicClock(nullptr);
}
