/*
 * Checks binary reads and writes, pattern matching and promise chains. Buffer reads and writes
 * share one position, so the tests move it back before reading what they wrote. Promise reactions
 * wait for steps of RunLoop::main(), so those tests settle or register first, check that nothing
 * has run yet where that matters, then step several times and compare a log. The main loop's error
 * handler is shared by the whole process and is cleared after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/data/ByteArray.h"
#include "platform/data/Error.h"
#include "platform/data/Promise.h"
#include "platform/data/RegExp.h"

using namespace platform;

TEST(ByteArray, EndianReadsAndWrites) {
  ByteArray b;
  b.writeShort(0x1234);
  b.writeInt(-2);
  b.writeUnsignedInt(0xDEADBEEF);
  b.writeFloat(1.5f);
  b.writeDouble(-0.25);
  b.writeUTF("日本");
  // The text takes a two-byte length prefix and then three UTF-8 bytes for each of its two
  // characters, which brings the total to 30.
  EXPECT_EQ(b.length(), 2u + 4 + 4 + 4 + 8 + 2 + 6);
  // High byte first is the default order; the second buffer below has to ask for little endian.
  EXPECT_EQ(b.bytes()[0], 0x12);
  EXPECT_EQ(b.bytes()[1], 0x34);
  b.setPosition(0);
  EXPECT_EQ(b.readUnsignedShort(), 0x1234);
  EXPECT_EQ(b.readInt(), -2);
  EXPECT_EQ(b.readUnsignedInt(), 0xDEADBEEFu);
  EXPECT_EQ(b.readFloat(), 1.5f);
  EXPECT_EQ(b.readDouble(), -0.25);
  EXPECT_EQ(b.readUTF(), "日本");
  EXPECT_EQ(b.bytesAvailable(), 0u);

  ByteArray le;
  le.setEndian(Endian::Little);
  le.writeShort(-2);
  le.writeInt(0x01020304);
  // -2 is 0xFFFE as a short, so the low byte FE comes first.
  EXPECT_EQ(le.toString(), std::string("\xFE\xFF\x04\x03\x02\x01", 6));
  le.setPosition(0);
  EXPECT_EQ(le.readShort(), -2);
  EXPECT_EQ(le.readInt(), 0x01020304);
}

TEST(ByteArray, ReadingPastTheEndIsAClearErrorAndKeepsPosition) {
  ByteArray b = ByteArray::fromString("abc");
  // Two bytes remain from here, too few for a four-byte integer. The failed read must not use them
  // up, or the two-byte read below would fail as well.
  b.setPosition(1);
  try {
    b.readInt();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.id(), kEndOfFileErrorId);
  }
  EXPECT_EQ(b.position(), 1u);
  EXPECT_THROW(b.readUTFBytes(3), Error);
  EXPECT_EQ(b.readUTFBytes(2), "bc");
  b.setPosition(10);  // past the end: reads fail, a write fills the gap with zeros
  EXPECT_THROW(b.readUnsignedByte(), Error);
  b.writeByte(0x41);
  // Three letters, seven zeros for positions 3 to 9, then 0x41 at position 10. The explicit length
  // is needed because the zeros would otherwise end the string.
  EXPECT_EQ(b.toString(), std::string("abc\0\0\0\0\0\0\0A", 11));
  // The position is 11, the end of the buffer, so the 11 bytes are appended and do not overwrite.
  b.writeBytes(b.bytes());  // writing itself doubles it even though the buffer moves
  EXPECT_EQ(b.length(), 22u);
}

TEST(RegExp, CompileMatchAndReplace) {
  EXPECT_FALSE(RegExp::compile("(unclosed").ok());
  EXPECT_FALSE(RegExp::compile("a", "x").ok());

  auto r = RegExp::compile("\\.atf$");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.regex->replace("images/a.atf", "-rgb.atf"), "images/a-rgb.atf");
  EXPECT_EQ(r.regex->replace("images/a.png", "-rgb.atf"), "images/a.png");

  // In replacements $1 and $2 insert groups, $& the whole match and $$ a single dollar. The last
  // case matches empty text at 0, 1 and 2 of "ab", so the search has to move on after an empty
  // match or it would never finish.
  struct Case {
    const char* pattern;
    const char* flags;
    const char* text;
    const char* replacement;
    const char* out;
  } cases[] = {
      {"o", "", "foo boo", "0", "f0o boo"},          // first match only
      {"o", "g", "foo boo", "0", "f00 b00"},
      {"(\\w+)@(\\w+)", "", "x a@b y", "$2 at $1 [$&] $$", "x b at a [a@b] $ y"},
      {"A", "i", "bab", "_", "b_b"},
      {"^b", "gm", "a\nb\nb", "B", "a\nB\nB"},
      {"x*", "g", "ab", "-", "-a-b-"},
  };
  for (const Case& c : cases) {
    auto re = RegExp::compile(c.pattern, c.flags);
    ASSERT_TRUE(re.ok()) << c.pattern;
    EXPECT_EQ(re.regex->replace(c.text, c.replacement), c.out) << c.pattern;
  }
  auto m = RegExp::compile("(a)|(b)").regex->exec("zb");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->index, 1u);
  // The flag tells a group that took no part from one that matched empty text.
  EXPECT_FALSE(m->matched[1]);
  EXPECT_EQ(m->groups[2], "b");
}

TEST(Promise, ThenOtherwiseChainRunsLaterNeverSynchronously) {
  std::vector<std::string> log;
  Deferred d;
  d.promise()
      .then([&](const Value& v) {
        log.push_back("a" + v.toString());
        return v.asNumber() + 1;
      })
      .then([&](const Value& v) {
        log.push_back("b" + v.toString());
        Deferred inner;
        inner.reject("bad");
        // Returning a promise makes this step take on its outcome, so "bad" passes over the next
        // then and lands in otherwise. That handler returns normally, so the chain goes on to
        // "end".
        return inner.promise();
      })
      .then([&](const Value&) { log.push_back("skipped"); })
      .otherwise([&](const Value& why) { log.push_back("fail " + why.toString()); })
      .done([&](const Value&) { log.push_back("end"); });
  d.resolve(1);
  EXPECT_TRUE(log.empty());  // nothing inside resolve
  for (int i = 0; i < 10; ++i) RunLoop::main().step(0);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2", "fail bad", "end"}));

  // Registering on a settled promise is asynchronous too; a throwing step rejects.
  log.clear();
  // The return type must be spelled out, since a body that only throws would deduce void.
  Promise p = Promise::resolved(5).then([&](const Value&) -> Value { throw Error("boom"); });
  p.otherwise([&](const Value& why) { log.push_back(why.toString()); });
  EXPECT_TRUE(log.empty());
  for (int i = 0; i < 5; ++i) RunLoop::main().step(0);
  EXPECT_EQ(log, std::vector<std::string>{"boom"});
}

TEST(Promise, UnhandledRejectionAtDoneIsReportedAndSecondSettleIgnored) {
  std::vector<std::string> errors;
  RunLoop::main().setErrorHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      errors.push_back(x.what());
    }
  });
  Deferred d;
  // The rejection passes through this then unhandled, and done, having nothing after it, hands it
  // to the loop's error handler.
  d.promise().then([](const Value& v) { return v; }).done();
  d.reject("late");
  d.resolve(1);  // ignored
  for (int i = 0; i < 5; ++i) RunLoop::main().step(0);
  // The handler refers to a local vector, so it must be gone before the test returns.
  RunLoop::main().setErrorHandler(nullptr);
  EXPECT_EQ(d.promise().state(), Promise::State::Rejected);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("late"), std::string::npos);
}
