/*
 * Checks that values written to disk come back the same, and what a reader gets after a failed
 * write or damage. A successful rewrite leaves the replaced value beside the new one as the
 * previous generation. A read that finds the newest file unusable moves it aside under a
 * ".corrupt" name and falls back to that generation. The notice and the write fault are hooks that
 * capture a test's local variables by reference, so they are cleared before those variables go
 * away.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "StorageFixture.h"
#include "platform/core/Trace.h"
#include "platform/data/Date.h"
#include "platform/storage/ValueFile.h"

using namespace platform;
namespace fs = std::filesystem;

using ValueFileTest = StorageTest;

TEST_F(ValueFileTest, ListNestedObjectsDateAndAbsentValueSurvive) {
  Value v = Value::object();
  v["accounts"] = Value::array({"a", 2, true, Value::null()});
  v["level"] = Value::object({{"course", Value::object({{"id", 7}, {"name", "日本語"}})}});
  // The time does not fit in 32 bits, so a date narrowed on its way through the file would show up
  // below.
  v["when"] = makeDate(1234567890123.0);
  // A key that holds an absent value is not the same as a missing key: has() must still find it
  // after the round trip.
  v["nothing"] = Value();
  fs::path file = applicationStorageDirectory() / "member" / "user_select_info";
  ASSERT_TRUE(writeValueFile(file, v));

  Value back = readValueFile(file);
  EXPECT_EQ(back["accounts"], v["accounts"]);
  EXPECT_EQ(back["level"], v["level"]);
  EXPECT_EQ(dateTime(back["when"]), 1234567890123.0);
  EXPECT_TRUE(back.has("nothing"));
  EXPECT_TRUE(back["nothing"].isUndefined());
  EXPECT_EQ(back.obj().keys(), v.obj().keys());

  // A top-level absent value and a plain text are values too.
  ASSERT_TRUE(writeValueFile(file, Value()));
  EXPECT_TRUE(readValueFile(file).isUndefined());
  ASSERT_TRUE(writeValueFile(file, "3f2a-uuid"));
  EXPECT_EQ(readValueFile(file), Value("3f2a-uuid"));

  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask leaves just the permission bits. The file is for its owner alone, and so is the
  // folder that the write created for it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ValueFileTest, WriteFailingHalfWayLeavesOldFileByteIdentical) {
  fs::path file = applicationStorageDirectory() / "PreferenceSaved";
  ASSERT_TRUE(writeValueFile(file, Value::object({{"volume", 0.5}})));
  const std::string before = get(file);

  AtomicWriteOptions failing;
  // Puts half of the bytes into the file and then reports failure, so a partial file really exists
  // at the moment the write is given up.
  failing.writer = [](int fd, std::string_view bytes) {
    (void)!::write(fd, bytes.data(), bytes.size() / 2);
    return false;
  };
  // Much longer than the old content, so that even half of it could not pass for the old file.
  Value big = Value::object({{"volume", 1}, {"pad", std::string(100000, 'x')}});
  FileResult r = writeValueFile(file, big, failing);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(get(file), before);
  auto entries = listDirectory(file.parent_path());
  ASSERT_TRUE(entries);
  // The single entry is the file itself. The first write had nothing to replace and the second
  // never took effect, so there is no previous generation either.
  ASSERT_EQ(entries->size(), 1u) << "temporary file left behind";
  EXPECT_EQ(readValueFile(file)["volume"], Value(0.5));
}

TEST_F(ValueFileTest, CorruptFileReadsAbsentIsKeptAsideAndWarned) {
  fs::path file = applicationStorageDirectory() / "qvapp_accounts";
  const std::string corrupt = "{\"accounts\": [1, 2";
  // put stores raw bytes without going through the value writer, so no previous generation exists
  // and the read has nothing to fall back on.
  put(file, corrupt);
  {
    ScopedTraceCapture traces;
    EXPECT_TRUE(readValueFile(file).isUndefined());
    EXPECT_TRUE(traces.contains("qvapp_accounts"));
    EXPECT_TRUE(traces.contains("WARNING"));
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(get(fs::path(file.string() + ".corrupt")), corrupt);

  // A second bad file keeps the first one's bytes too; a shape check counts as corrupt.
  put(file, "[1]");
  // Lives to the end of the test. It takes in the warnings of the next two bad files and is
  // cleared before the absent file is read, so the empty list at the end speaks for that read
  // alone.
  ScopedTraceCapture quiet;
  // "[1]" is well-formed JSON, so it is the predicate that turns it down.
  EXPECT_TRUE(readValueFile(file, [](const Value& v) { return v.isObject(); }).isUndefined());
  EXPECT_EQ(get(fs::path(file.string() + ".corrupt")), corrupt);
  EXPECT_EQ(get(fs::path(file.string() + ".corrupt-2")), "[1]");

  // Bytes after a NUL make the file damaged too.
  const std::string trailing("{\"volume\":1}\0junk", 17);
  // The 17 bytes are 12 of valid JSON, the NUL and "junk". A reader that stopped at the NUL would
  // accept the file.
  put(file, trailing);
  EXPECT_TRUE(readValueFile(file).isUndefined());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(get(fs::path(file.string() + ".corrupt-3")), trailing);

  // Absent is quiet and moves nothing.
  quiet.clear();
  EXPECT_TRUE(readValueFile(applicationStorageDirectory() / "never").isUndefined());
  EXPECT_TRUE(quiet.lines().empty());
}

// The last good generation beside the newest: what each damage reads as, what the reader is
// told, and what is left on disk.
TEST_F(ValueFileTest, ADamagedFileReadsItsLastGoodGenerationAndTheReaderIsToldOnce) {
  struct Case {
    const char* name;
    bool damageNewest, damagePrevious;
    Value expected;
    bool restored;
  };
  const Value first = Value::object({{"score", 1}}), second = Value::object({{"score", 2}});
  for (const Case& c : {Case{"newest damaged", true, false, first, true},
                        Case{"both damaged", true, true, Value(), false},
                        Case{"nothing damaged", false, false, second, false}}) {
    SCOPED_TRACE(c.name);
    // The case name serves as a folder, so each case starts without files left by the one before.
    const fs::path file = applicationStorageDirectory() / c.name / "stub_member.json";
    ASSERT_TRUE(writeValueFile(file, first));
    // The second write is what turns the first value into the previous generation; after a single
    // write there would be none.
    ASSERT_TRUE(writeValueFile(file, second));
    const fs::path prev = previousGenerationOf(file);
    EXPECT_EQ(readValueFile(prev), first) << "the replaced generation stays beside the newest";
    struct stat st {};
    ASSERT_EQ(::stat(prev.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Cut short, as a file cut by a crash of the disk would be.
    const std::string newest = get(file);
    if (c.damageNewest) {
      ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(newest.size() / 2)), 0);
    }
    if (c.damagePrevious) {
      ASSERT_EQ(::truncate(prev.c_str(), 3), 0);
    }

    std::vector<UnreadableValue> told;
    setUnreadableValueNotice([&](const UnreadableValue& u) { told.push_back(u); });
    ScopedTraceCapture traces;
    // With the newest damaged this read does the work: it moves the file aside, gives the notice
    // and returns {"score": 1} from the previous generation. With both damaged it returns an
    // undefined value.
    EXPECT_EQ(readValueFile(file, [](const Value& v) { return v.isObject(); }), c.expected);
    // The second read finds either the restored file or no file at all. Neither is damage, so the
    // notice count must stay at one.
    EXPECT_EQ(readValueFile(file), c.expected) << "read again";
    setUnreadableValueNotice({});

    if (!c.damageNewest) {
      EXPECT_TRUE(told.empty());
      continue;
    }
    ASSERT_EQ(told.size(), 1u) << "told once: a restored file reads well the next time";
    EXPECT_EQ(told[0].file, file);
    EXPECT_EQ(told[0].restored, c.restored);
    EXPECT_EQ(get(fs::path(file.string() + ".corrupt")), newest.substr(0, newest.size() / 2)) << "kept aside";
    if (c.restored) {
      EXPECT_EQ(readValueFile(file), first) << "written back as the newest";
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_TRUE(traces.contains("WARNING"));
  }
}

TEST_F(ValueFileTest, AFullDiskKeepsBothGenerationsAndADeletedFileBringsNoOldOneBack) {
  const fs::path file = applicationStorageDirectory() / "qvapp_result_outbox";
  ASSERT_TRUE(writeValueFile(file, Value::array({1})));
  ASSERT_TRUE(writeValueFile(file, Value::array({1, 2})));
  // The fault matches the newest file's path alone, so the write of the third value fails while
  // two good generations are on disk.
  forTest_setWriteFault([&](const fs::path& p) { return p == file; });
  FileResult r = writeValueFile(file, Value::array({1, 2, 3}));
  forTest_setWriteFault({});
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find(std::strerror(ENOSPC)), std::string::npos) << r.error;
  EXPECT_EQ(readValueFile(file), Value::array({1, 2}));
  // The failed write must not have moved the generations on: the previous one is still [1], not
  // [1, 2].
  EXPECT_EQ(readValueFile(previousGenerationOf(file)), Value::array({1}));
  auto entries = listDirectory(file.parent_path());
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 2u) << "no temporary file or link left behind";

  // An absent newest file is an empty one: the earlier generation is not read.
  ASSERT_TRUE(deleteValueFile(file));
  EXPECT_FALSE(fs::exists(previousGenerationOf(file)));
  // Plants a previous generation with no newest file beside it. If the reader fell back for an
  // absent file, the next read would return [9].
  ASSERT_TRUE(writeValueFile(previousGenerationOf(file), Value::array({9})));
  EXPECT_TRUE(readValueFile(file).isUndefined());
}
