/*
 * Covers the helpers of Util, from option objects, padding and dumps to layout, colours, timing
 * and logging. Pure functions are checked through tables of inputs and wanted results; those that
 * work on display objects get small trees of sprites and quads whose sizes make the arithmetic
 * easy to follow. Some helpers keep state between calls, namely the trace timer, the frame counter
 * and the debug label, so their tests call Util::resetState() first. Time, folders and trace
 * output are replaced or captured for the length of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "WyPlatform/Util.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/TempAppFolders.h"

using lexoria::Util;
using platform::Value;

TEST(Util, SetDefaultValueAddsOnlyAbsentKeys) {
  const Value defaults{{"effect", "fade"}, {"time", 500}};
  // Missing options: a new object with every default.
  EXPECT_EQ(Util::setDefaultValue(Value(), defaults), defaults);
  // A key given as null keeps null; a given key wins; the input is not changed.
  Value opt{{"effect", Value::null()}, {"extra", true}};
  const Value before = opt;
  Value merged = Util::setDefaultValue(opt, defaults, false);
  EXPECT_EQ(opt, before);
  EXPECT_TRUE(merged["effect"].isNull());
  EXPECT_EQ(merged["time"], Value(500));
  EXPECT_EQ(merged["extra"], Value(true));
  // Mutable: the keys land in the options object itself, after its own keys.
  Util::setDefaultValue(opt, defaults, true);
  // Keys keep the order in which they were added. "effect" is present, though null, so it stays in
  // place and only "time" is appended.
  EXPECT_EQ(opt.obj().keys(), (std::vector<std::string>{"effect", "extra", "time"}));
  EXPECT_TRUE(opt["effect"].isNull());
}

TEST(Util, ExtendCopiesSourcesInOrderAndSkipsNonObjects) {
  const Value defaults{{"a", 1}, {"b", 2}};
  const Value options{{"b", 3}};
  Value target = Value::object();
  // Later sources win, so b goes from 2 to 3. The null, false, 0 and empty string in between are
  // passed over without ending the copy, and the return value is the target itself rather than a
  // new object.
  Value& result = Util::extend(target, defaults, Value::null(), false, 0, "", options);
  EXPECT_EQ(&result, &target);
  EXPECT_EQ(target, (Value{{"a", 1}, {"b", 3}}));
  EXPECT_EQ(defaults, (Value{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(options, (Value{{"b", 3}}));
}

TEST(Util, PaddingTable) {
  // paddingZero and padding keep exactly the last n characters of the padded text, so "2016" at
  // width 2 becomes "16", and a multi-character pad is cut on its left: "bab7" is the end of
  // "abab7". zeroPadding treats the width as a minimum and leaves 2016 whole. Width counts
  // characters, not bytes, as the Japanese row shows. NaN, infinity and numbers outside the 64-bit
  // range count as 0, while 2 to the power 53 keeps its digits without an exponent.
  struct Case {
    std::string got, want;
  } cases[] = {
      {Util::paddingZero("7", 2), "07"},
      {Util::paddingZero("2016", 2), "16"},
      {Util::paddingZero(5, 2), "05"},
      {Util::paddingZero("12", 2), "12"},
      {Util::padding("7", "ab", 4), "bab7"},
      {Util::padding("7", "ab", 3), "ab7"},
      {Util::padding("あ", "い", 3), "いいあ"},
      {Util::zeroPadding(7, 3), "007"},
      {Util::zeroPadding(2016, 3), "2016"},
      {Util::zeroPadding(0, 2), "00"},
      {Util::zeroPadding(24444444444444444444.0, 3), "000"},  // beyond 64 bits counts as 0
      {Util::zeroPadding(-9.3e18, 3), "000"},
      {Util::zeroPadding(std::numeric_limits<double>::infinity(), 3), "000"},
      {Util::zeroPadding(std::nan(""), 1), "0"},
      {Util::zeroPadding(9007199254740992.0, 3), "9007199254740992"},
      {Util::repeat("ab", 3), "ababab"},
      {Util::repeat("ab", 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Util, BytesToHexAndBack) {
  platform::ByteArray bytes(std::vector<std::uint8_t>{0x00, 0x0f, 0xa0, 0xff});
  // The dump covers the array from its first byte wherever the position stands, and leaves the
  // position at 0.
  bytes.setPosition(3);
  EXPECT_EQ(Util::bin2hex(bytes), "000fa0ff");
  EXPECT_EQ(bytes.position(), 0u);
  platform::ByteArray back = Util::hex2bin("000fa0ff");
  EXPECT_EQ(back.bytes(), bytes.bytes());
  EXPECT_EQ(back.position(), 0u);
}

TEST(Util, CollectionHelpers) {
  const Value input = Value::array({1, 2, 3, 4, 5});
  // random() always 0: every element i is swapped with element 0.
  Value shuffled = Util::shuffleArray(input, [] { return 0.0; });
  // The swaps run from the last index down: 5 2 3 4 1, then 4 2 3 5 1, then 3 2 4 5 1, then 2 3 4
  // 5 1. Going upwards would give 5 1 2 3 4 instead.
  EXPECT_EQ(shuffled, Value::array({2, 3, 4, 5, 1}));
  EXPECT_EQ(input, Value::array({1, 2, 3, 4, 5}));
  // random() just below 1: j == i, nothing moves.
  EXPECT_EQ(Util::shuffleArray(input, [] { return 0.999999; }), input);
  EXPECT_EQ(Util::shuffleArray(Value::array()), Value::array());
  EXPECT_EQ(Util::shuffleArray(Value::array({7})), Value::array({7}));
  // With the default random source the order is open, so only the size and the sum are checked.
  Value random = Util::shuffleArray(input);
  double sum = 0;
  for (const auto& v : random.arr()) sum += v.asNumber();
  EXPECT_EQ(random.size(), 5u);
  EXPECT_EQ(sum, 15);

  Value rotated = Value::array({1, 2, 3, 4});
  Util::loopShift(rotated, 1);
  EXPECT_EQ(rotated, Value::array({2, 3, 4, 1}));
  // A shift longer than the array wraps: 6 modulo 4 is 2, so two elements move from the front to
  // the back.
  Util::loopShift(rotated, 6);
  EXPECT_EQ(rotated, Value::array({4, 1, 2, 3}));

  const Value object{{"x", 1}, {"y", "b"}};
  EXPECT_EQ(Util::keys(object), Value::array({"x", "y"}));
  EXPECT_EQ(Util::values(object), Value::array({1, "b"}));
  EXPECT_EQ(Util::keys(Value::array({9, 9})), Value::array({"0", "1"}));
  EXPECT_EQ(Util::reduce(input, 10, [](const Value& acc, const Value& e) { return Value(acc.asNumber() + e.asNumber()); }),
            Value(25));
  // With no elements the start value comes back and the function is not called.
  EXPECT_EQ(Util::reduce(Value::array(), "init", [](const Value&, const Value&) { return Value(); }), Value("init"));
}

TEST(Util, DumpTable) {
  struct Case {
    Value value;
    // The limit counts levels of nesting, not characters. At 0 the outermost container is already
    // replaced by the placeholder; at 1 it is opened and the array inside it is replaced. An
    // exceeded container is labelled with a lower-case "object" whatever its kind, and an empty
    // array has no label.
    int limit;
    std::string want;
  } cases[] = {
      {Value::array({1, "a"}), 1000, "[\n\t1,\n\t\"a\"\n] as Array"},
      {Value::object(), 1000, "{} as Object"},
      {Value::array(), 1000, "[]"},
      {Value::array({1}), 0, "[<limit exceeded>] as object"},
      {Value{{"k", 1}}, 0, "{<limit exceeded>} as object"},
      {Value{{"k", Value::array({true, Value::null()})}}, 1000,
       "{\n\tk : [\n\t\ttrue,\n\t\tnull\n\t] as Array\n} as Object"},
      {Value{{"k", Value::array({1})}}, 1, "{\n\tk : [<limit exceeded>] as object\n} as Object"},
      {Value("say \"hi\""), 1000, "\"say \\\"hi\\\"\""},
      {Value(1.5), 1000, "1.5"},
      {Value(), 1000, "undefined"},
      {Value::function([](const std::vector<Value>&) { return Value(); }), 1000, "function(){}"},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::dump(c.value, c.limit), c.want);
}

TEST(Util, DumpOfADisplayTree) {
  auto root = platform::make<platform::Sprite>();
  auto quad = platform::make<platform::Quad>(10, 20);
  quad->setPosition(3, 4);
  root->addChild(quad);
  auto inner = platform::make<platform::Sprite>();
  root->addChild(inner);
  const std::string quadLine = Util::qualifiedTypeName(*quad) + " x=3, y=4, w=10, h=20";
  const std::string innerLine = Util::qualifiedTypeName(*inner) + " x=0, y=0, w=0, h=0";
  // The quad alone would measure 10 by 20. The empty sprite at 0, 0 counts as a point, so the root
  // reaches from the origin to 3 + 10 = 13 and 4 + 20 = 24.
  const std::string rootHead = Util::qualifiedTypeName(*root) + " x=0, y=0, w=13, h=24";
  EXPECT_EQ(Util::dumpDO(*root), rootHead + " [\n\t" + quadLine + "\n\t" + innerLine + " [\n\t]\n]");
  // The limit applies to the children; the object's own line is still written.
  EXPECT_EQ(Util::dumpDO(*root, 0), rootHead + " [\n\t<limit exceeded>\n]");
  EXPECT_NE(quadLine.find("Quad"), std::string::npos);
}

TEST(Util, PivotsMeasureTheObjectsOwnBounds) {
  auto sprite = platform::make<platform::Sprite>();
  auto quad = platform::make<platform::Quad>(100, 40);
  quad->setPosition(10, 5);
  sprite->addChild(quad);
  Util::setPivot(*sprite, "center", "bottom");
  // Half of the width of 100, and below it the full height of 40. The child's offset of 10, 5 is
  // not added, which would have given 60 and 45.
  EXPECT_EQ(sprite->pivotX(), 50);
  EXPECT_EQ(sprite->pivotY(), 40);
  Util::setPivot(*sprite, "right", "center");
  EXPECT_EQ(sprite->pivotX(), 100);
  EXPECT_EQ(sprite->pivotY(), 20);
  // The two axes are handled separately: the unknown word leaves x at 100, while the number for y
  // is taken as it stands.
  Util::setPivot(*sprite, "middle", 7);  // unknown text: unchanged
  EXPECT_EQ(sprite->pivotX(), 100);
  EXPECT_EQ(sprite->pivotY(), 7);
  Util::setPivot(*sprite, "left", "top");
  EXPECT_EQ(sprite->pivotX(), 0);
  EXPECT_EQ(sprite->pivotY(), 0);

  sprite->setTouchable(false);
  quad->setTouchable(false);
  // Turning on the quad alone would not let touches through, as its parent blocks them, so the
  // parent is switched on too.
  Util::setTouchable(*quad);
  EXPECT_TRUE(quad->touchable());
  EXPECT_TRUE(sprite->touchable());
}

TEST(Util, DistributeObjectsOnTheGridWithTheMostEvenGaps) {
  auto box = platform::make<platform::Sprite>();
  for (int i = 0; i < 4; ++i) box->addChild(platform::make<platform::Quad>(10, 10));
  // One row of four would leave gaps of (100 - 40) / 5 = 12 across and (100 - 10) / 2 = 45 down,
  // so the even 2 by 2 grid wins.
  Util::distributeObjects(*box, 100, 100);
  // 2 by 2: gaps (100 - 20) / 3 both ways.
  const double gap = 80.0 / 3;
  const double expected[4][2] = {{gap, gap}, {2 * gap + 10, gap}, {gap, 2 * gap + 10}, {2 * gap + 10, 2 * gap + 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(box->getChildAt(i)->x(), expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(box->getChildAt(i)->y(), expected[i][1]) << i;
  }
  // A wide area puts three children in one row.
  auto row = platform::make<platform::Sprite>();
  for (int i = 0; i < 3; ++i) row->addChild(platform::make<platform::Quad>(10, 10));
  Util::distributeObjects(*row, 400, 40);
  // One row leaves (40 - 10) / 2 = 15 above the children and (400 - 30) / 4 = 92.5 between them.
  // The third child stands after three gaps and two widths, at 297.5.
  EXPECT_DOUBLE_EQ(row->getChildAt(2)->y(), 15);
  EXPECT_DOUBLE_EQ(row->getChildAt(2)->x(), 3 * 92.5 + 20);
  auto empty = platform::make<platform::Sprite>();
  // With no children there is no grid to choose, and the call has to return without dividing by a
  // count of zero.
  Util::distributeObjects(*empty, 100, 100);
  EXPECT_EQ(empty->numChildren(), 0);
}

TEST(Util, DisposeObjectDisposesWhatItKnowsAndTracesTheRest) {
  platform::ScopedTraceCapture cap;
  auto parent = platform::make<platform::Sprite>();
  auto a = platform::make<platform::Quad>(1, 1);
  auto b = platform::make<platform::Quad>(1, 1);
  parent->addChild(a);
  parent->addChild(b);
  // The null result lets a caller clear its variable in the same statement. Disposing also takes
  // the object out of its parent, as the child count shows.
  EXPECT_TRUE(Util::disposeObject(Value::reference(a)).isNull());
  EXPECT_TRUE(a->isDisposed());
  EXPECT_EQ(parent->numChildren(), 1);
  Util::disposeObject(Value::array({Value::reference(b)}));
  EXPECT_TRUE(b->isDisposed());
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_TRUE(Util::disposeObject(Value()).isNull());
  // Display objects, arrays of them and null are all accepted silently; the number below is the
  // first argument to cause a trace.
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_TRUE(Util::disposeObject(Value(3)).isNull());
  EXPECT_TRUE(cap.contains("Util.disposeObject# 引き数が解釈できないので何もしません  class: Number"));
}

TEST(Util, Colours) {
  struct Case {
    // Colours are packed as 0xRRGGBB, with the hue in degrees and the other two inputs from 0 to
    // 1. Hue 360 wraps round to 0. A half-strength channel is 127.5 and rounds up to 128, hence
    // the 80 in 0xFF8000 and 0x000080.
    std::uint32_t got, want;
  } cases[] = {
      {Util::vividColor(0), 0xFF0000},   {Util::vividColor(120), 0x00FF00}, {Util::vividColor(240), 0x0000FF},
      {Util::vividColor(360), 0xFF0000}, {Util::vividColor(30), 0xFF8000}, {Util::vividColor(300), 0xFF00FF},
      {Util::hsvToRbg(0, 0, 1), 0xFFFFFF}, {Util::hsvToRbg(0, 1, 1), 0xFF0000}, {Util::hsvToRbg(240, 1, 0.5), 0x000080},
      {Util::hsvToRbg(60, 1, 1), 0xFFFF00}, {Util::hsvToRbg(0, 0, 0), 0x000000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << std::hex << c.want;
  // The curve starts at 0 with a slope of 1, so small inputs pass almost unchanged, and flattens
  // towards 50 for large ones. The added 1e-9 in the last check allows for rounding at the limit.
  auto cushion = Util::asymptoteFunctionWithExponential(50);
  EXPECT_DOUBLE_EQ(cushion(0), 0);
  EXPECT_NEAR(cushion(0.001), 0.001, 1e-6);
  EXPECT_LT(cushion(1e6), 50.0 + 1e-9);
}

TEST(Util, TraceTimeAndFrameRate) {
  auto clock = platform::useManualClock(0);
  Util::resetState();
  platform::ScopedTraceCapture cap;
  clock->set(1.0);
  Util::traceTime("boot", 2);
  clock->set(1.04);
  Util::traceTime("next");
  ASSERT_EQ(cap.lines().size(), 2u);
  // The clock is set in seconds and the trace shows milliseconds. The number in brackets is the
  // time since the previous trace, or since the reset at 0 for the first one.
  EXPECT_EQ(cap.lines()[0], "1000\t:\tboot\t2 (1000)");
  EXPECT_EQ(cap.lines()[1], "1040\t:\tnext (40)");

  clock->set(0);
  Util::resetState();
  double rate = -1;
  for (int i = 1; i <= 29; ++i) {
    clock->advance(0.02);
    rate = Util::countFrameRate();
  }
  // The rate stays 0 until 30 frames have been counted.
  EXPECT_EQ(rate, 0);
  clock->advance(0.02);
  EXPECT_NEAR(Util::countFrameRate(), 50, 1e-9);  // 30 frames in 600 ms
  for (int i = 0; i < 30; ++i) {
    clock->advance(0.01);
    rate = Util::countFrameRate();
  }
  // 30 frames in 300 ms. The earlier, slower frames no longer count, because the measurement
  // starts afresh after each 30.
  EXPECT_NEAR(rate, 100, 1e-9);
  // The manual clock is shared by the whole process and would otherwise stand still for the tests
  // that follow.
  platform::setMonotonicClock(nullptr);
}

TEST(Util, LoggerAppendsUtf16Lines) {
  testsupport::TempAppFolders folders("wyplatform-logger");
  Util::logger("一");
  Util::logger("two");
  auto bytes = platform::readFileBytes(platform::documentsDirectory() / "log.txt");
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size() % 2, 0u);
  // The log carries no byte order mark, so the little-endian one is put in front here for
  // decodeText to recognise the encoding.
  const std::string text = platform::decodeText("\xff\xfe" + *bytes);
  const auto second = text.find("\n[");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.front(), '[');
  EXPECT_NE(text.find("] 一\n"), std::string::npos);
  // "] two" and its newline are six characters, so this also proves that nothing follows the
  // second entry.
  EXPECT_EQ(text.substr(text.size() - 6), "] two\n");
}

TEST(Util, CopyAndOptionalParameterCalls) {
  const Value tree{{"a", Value::array({1, "x", Value{{"b", false}}})}};
  EXPECT_EQ(Util::copyObject(tree), tree);
  // Starts at a count the call cannot produce, so a function that was not called is noticed.
  std::size_t seen = 99;
  auto fn = Value::function([&](const std::vector<Value>& args) {
    seen = args.size();
    return Value("r");
  });
  EXPECT_EQ(Util::simulateOptionalParameterCall(fn, {1, Value(), 2, Value(), Value()}), Value("r"));
  // Only the undefined values at the end are dropped. The one between 1 and 2 stays, since
  // removing it would shift the 2 into the wrong parameter.
  EXPECT_EQ(seen, 3u);
}

TEST(Util, DebugLabelIsMadeOnceAndMovesBetweenParents) {
  // Util keeps the label between calls, so one left from earlier would not be made, or traced,
  // again.
  Util::resetState();
  platform::ScopedTraceCapture cap;
  auto a = platform::make<platform::Sprite>();
  auto b = platform::make<platform::Sprite>();
  auto label = Util::displayDebug(a.get());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "DEBUG");
  EXPECT_EQ(label->color(), 0xFFFFFFu);
  EXPECT_EQ(label->y(), 465);
  // With the pivot at its full height, the label's bottom edge rests on y 465.
  EXPECT_EQ(label->pivotY(), label->height());
  EXPECT_EQ(a->numChildren(), 1);
  EXPECT_EQ(cap.lines().size(), 1u);  // its size, traced once when made
  // The same label comes back, and adding it to b takes it out of a.
  EXPECT_EQ(Util::displayDebug(b.get()), label);
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(Util::removeDebug(b.get()), label);
  EXPECT_EQ(b->numChildren(), 0);
  // Removing only detaches the label, so that a later displayDebug can use it again.
  EXPECT_FALSE(label->isDisposed());
  EXPECT_EQ(cap.lines().size(), 1u);
  Util::resetState();
}
