/*
 * Checks the reading of the file list, which gives content paths their change times, and the
 * saving and loading of JSON files. List times come in as Unix seconds and go out as milliseconds;
 * a time that cannot be read becomes NaN, which leaves the path listed but not outdated, while an
 * unlisted path is outdated. The JSON file test works in a temporary folder tree and expects
 * broken or absent input to throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "content/FileModifiedList.h"
#include "content/JSONFile.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/TempAppFolders.h"

using lexoria::FileModifiedList;
using lexoria::JSONFile;
using platform::Value;
namespace fs = std::filesystem;

TEST(FileModifiedListTest, ReadsUnixSecondsAsMillisecondsAndKeepsUnusableTimesListed) {
  auto list = FileModifiedList::parse(
      R"({"a.png": 1460000000, "b/c.mp3": 1.5, "d": "1460000000", "e": "soon", "f": null,
          "g": {"nested": 1}, "h": [1, 2], "a.png": 0})");
  ASSERT_TRUE(list);
  // Eight members with one key twice make 7 entries; the object under g adds none of its own.
  EXPECT_EQ(list->size(), 7u);
  EXPECT_EQ(list->listedTime("a.png"), 0.0);  // a repeated key: the last one wins
  EXPECT_EQ(list->listedTime("b/c.mp3"), 1500.0);
  EXPECT_EQ(list->listedTime("d"), 1460000000000.0);
  for (const char* k : {"e", "f", "g", "h"}) {
    ASSERT_TRUE(list->listedTime(k)) << k;
    EXPECT_TRUE(std::isnan(*list->listedTime(k))) << k;
    EXPECT_FALSE(list->isOutdated(k, 0)) << k;
  }
  EXPECT_FALSE(list->listedTime("nested"));
  EXPECT_TRUE(list->isOutdated("unlisted", 1e15));
  // 1.5 seconds are 1500 ms. A cached time equal to the listed one is still current; one
  // millisecond less is outdated.
  EXPECT_TRUE(list->isOutdated("b/c.mp3", 1499));
  EXPECT_FALSE(list->isOutdated("b/c.mp3", 1500));
}

// Both texts must give the same entries: the repeated a.png ends as 0, and -2.5e1 seconds become
// -25000 ms.
TEST(FileModifiedListTest, PlainListsReadTheSameWayWithAndWithoutWhitespace) {
  for (const char* text : {R"({"a.png":1460000000,"b":-2.5e1,"a.png":0})",
                           " {\n \"a.png\" : 1460000000 ,\r\n\t\"b\":-2.5e1, \"a.png\": 0 }\n"}) {
    auto list = FileModifiedList::parse(text);
    ASSERT_TRUE(list) << text;
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(list->listedTime("a.png"), 0.0);
    EXPECT_EQ(list->listedTime("b"), -25000.0);
  }
  // Escapes and non-ASCII keys are read too.
  auto escaped = FileModifiedList::parse(R"({"a\/b.png": 1, "画像.png": 2})");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->listedTime("a/b.png"), 1000.0);
  EXPECT_EQ(escaped->listedTime("画像.png"), 2000.0);
}

TEST(FileModifiedListTest, RefusesTextThatIsNotOneJsonObject) {
  for (const char* bad : {"", "{", "[]", "[{\"a\":1}]", "\"a\"", "12", "{\"a\":1} x", "{\"a\":1,}",
                          "{\"a\":01}", "{\"a\":1.}", "{\"a\" 1}", "{\"a\":\"x\"", "{\"a\":1}}"}) {
    std::string error;
    EXPECT_FALSE(FileModifiedList::parse(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_TRUE(FileModifiedList::parse("{}"));
  // The explicit lengths carry the zero byte into the view; without them the text would end at a
  // complete object and be accepted. In the first, 15 is 7 + 1 + 7: a good object, the zero,
  // another object.
  for (std::string_view nul : {std::string_view("{\"a\":1}\0{\"b\":2}", 15), std::string_view("{\"a\\u00e9\":1}\0", 15)}) {
    std::string error;
    EXPECT_FALSE(FileModifiedList::parse(nul, &error)) << nul.size();
    EXPECT_FALSE(error.empty());
  }
}

TEST(JsonFileTest, SavesAtomicallyLoadsBackAndRaisesReadErrors) {
  testsupport::TempAppFolders dir("lexoria-jsonfile-test", {.under = {}, .package = true});
  const fs::path file = dir / "a/b.json";
  Value v{{"name", "値"}, {"list", Value::array({Value(1), Value(true), Value::null()})}};
  JSONFile::saveJSON(file, v);
  EXPECT_EQ(JSONFile::loadJSON(file), v);
  auto names = platform::listDirectory(file.parent_path());
  ASSERT_TRUE(names);
  EXPECT_EQ(names->size(), 1u);  // no temporary file left behind

  ASSERT_TRUE(platform::writeFileAtomically(dir / "package/json/EmbeddedSounds.json", R"([{"path":"s.mp3"}])"));
  const Value sounds = JSONFile::loadFromInApp("json/EmbeddedSounds.json");
  EXPECT_EQ(sounds[0]["path"], Value("s.mp3"));

  ASSERT_TRUE(platform::writeFileAtomically(dir / "broken.json", "{oops"));
  EXPECT_THROW(JSONFile::loadJSON(dir / "broken.json"), std::runtime_error);
  EXPECT_THROW(JSONFile::loadJSON(dir / "absent.json"), std::runtime_error);
  EXPECT_THROW(JSONFile::loadFromInApp("../broken.json"), std::runtime_error);
}
