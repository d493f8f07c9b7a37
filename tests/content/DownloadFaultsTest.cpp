// Content downloads under faults: bodies cut at the connection's close, damaged cached copies, a
// server that drips, bodies too large for their kind, many single resolutions at once, and the
// partial files a killed run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/ContentCheck.h"
#include "support/contentcache/ContentCacheTest.h"
#include "support/net/RawTcpServer.h"

using lexoria::ContentKind;
using lexoria::DownloadLimits;
using testsupport::net::FakeContentServer;
using testsupport::net::RawTcpServer;

namespace {

// Returns the bytes of a file under resources. A function with a return value cannot use ASSERT,
// so a file that cannot be read records a failure, gives "" and lets the caller run on.
std::string sample(const std::string& relative) {
  auto bytes = platform::readFileBytes(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / relative);
  EXPECT_TRUE(bytes) << relative;
  return bytes.value_or("");
}

const std::string& picture() {
  static const std::string p = sample("app/images/chrome/common_button_bg.png");
  return p;
}

class DownloadFaultsTest : public ContentCacheTest {
protected:
  // Tests start with the kind checks on and a low-speed limit of 100 bytes/s over 2 seconds, short
  // enough for the dripping server test to run into it. setDownloadLimits takes a whole set of
  // limits, so a test that changes one starts from a set that holds the others it needs.
  void SetUp() override {
    ContentCacheTest::SetUp();
    DownloadLimits limits;
    limits.checkKinds = true;
    limits.lowSpeedSeconds = 2;
    limits.lowSpeedBytesPerSecond = 100;
    RD::setDownloadLimits(limits);
  }
  // The file list of the paths, each listed as changed in 2100 (so that the cache fetches it).
  static std::string newerList(const std::vector<std::string>& paths) {
    std::string json = "{";
    for (const auto& p : paths) json += (json.size() > 1 ? "," : "") + ("\"" + p + "\":4102444800");
    return json + "}";
  }
};

}  // namespace

// A body cut at the connection's close, of a reply that gave no length: with a good cached copy
// that copy stays and answers; without one a cut file of a known kind is no file, and a cut file
// of no known kind is kept (nothing can tell it from a whole one). So it is whether the kind
// checks are asked for or not.
TEST_F(DownloadFaultsTest, ABodyCutAtTheConnectionsCloseNeverReplacesTheCachedCopy) {
  const std::string sound = sample("app/sounds/common/questions_a.mp3");
  // cutAt is the number of bytes sent. cachedBefore plants the whole file first;
  // cutKeptWithoutCopy marks the case where the cut body is expected to be stored, since its kind
  // has no check that could refuse it.
  struct Case {
    const char* path;
    std::string whole;
    std::size_t cutAt;
    bool cachedBefore = true;
    bool cutKeptWithoutCopy = false;
  };
  auto half = [](const std::string& s) { return s.size() / 2; };
  auto twoThirds = [](const std::string& s) { return s.size() * 2 / 3 + 7; };  // off any frame's end
  const std::string other(5000, 'd');
  const Case cases[] = {
      {"images/button.png", picture(), half(picture())},
      {"images/atlas.xml", sample("app/images/common0.xml"), half(sample("app/images/common0.xml"))},
      {"json/sounds.json", sample("app/json/EmbeddedSounds.json"), half(sample("app/json/EmbeddedSounds.json"))},
      {"animations/plain.lxanim", sample("Lexoria-QV-resources/contents_root/test_resources/animations/anim_plain.lxanim"),
       half(sample("Lexoria-QV-resources/contents_root/test_resources/animations/anim_plain.lxanim"))},
      {"sounds/voice.mp3", sound, twoThirds(sound)},
      {"sounds/voice2.mp3", sound, twoThirds(sound), false},
      {"images/button2.png", picture(), twoThirds(picture()), false},
      {"data/table.dat", other, twoThirds(other)},
      {"data/table2.dat", other, twoThirds(other), false, true},
  };
  std::string cut;
  // The handler captures cut by reference and sends its current value, so each case must set cut
  // before it resolves. Without a Content-Length the close is the end of the body, and HTTP alone
  // cannot show that bytes are absent.
  RawTcpServer raw([&](RawTcpServer&, int fd, const std::string&) {
    RawTcpServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + cut);
  });
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(c.path);
  initCache(newerList(paths));
  // Added after initCache, so the requests made from here on go to the raw server and the start
  // itself does not.
  RD::addURLReplacement("^" + server->baseUrl(), raw.url(""));
  for (bool checkKinds : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (checkKinds ? "" : ", kind checks not asked for"));
      DownloadLimits limits;
      limits.checkKinds = checkKinds;
      RD::setDownloadLimits(limits);
      ASSERT_FALSE(c.whole.empty());
      // The second pass over checkKinds finds what the first left behind, so each case starts by
      // removing its file; the cases without a cached copy depend on it.
      platform::deleteFile(RD::cacheFolder() / c.path);
      if (c.cachedBefore) putCached(c.path, c.whole);
      // The whole file must itself pass the check for its kind. Otherwise a refusal below would
      // say nothing about the cut.
      platform::writeFileAtomically(root / "whole", c.whole);
      ASSERT_EQ(lexoria::checkContentFile(root / "whole", lexoria::contentKindOf(c.path)), "");
      cut = c.whole.substr(0, c.cutAt);
      auto a = resolve(c.path);
      ASSERT_TRUE(a->called);
      // This is data/table2.dat: no known kind and no older copy, so its first 5000 * 2 / 3 + 7 =
      // 3340 bytes are stored, and the checks for a failure are skipped.
      if (c.cutKeptWithoutCopy) {
        EXPECT_EQ(cached(c.path), cut);
        continue;
      }
      ASSERT_EQ(a->failures.size(), 1u);
      if (lexoria::contentKindOf(c.path) != ContentKind::Other) {
        EXPECT_NE(a->failures[0].find("not a usable"), std::string::npos) << a->failures[0];
      }
      if (c.cachedBefore) {
        ASSERT_TRUE(a->file) << "the good copy still answers";
        EXPECT_EQ(cached(c.path), c.whole);
      } else {
        EXPECT_FALSE(a->file);
        EXPECT_EQ(cached(c.path), "<absent>");
      }
    }
  }
  EXPECT_EQ(leftoverTempFiles(), 0u);
}

// mp3StreamError gives an empty string for a whole stream and a reason otherwise, so EXPECT_NE
// against "" expects a refusal: one byte short, cut near the middle, empty, or followed by bytes
// that are no tag.
TEST(ContentCheck, ASoundReadsToItsEndOnlyWhenEveryFrameIsWholeAndAsManyAsItsHeaderSays) {
  const std::string sound = sample("app/sounds/common/questions_a.mp3");
  ASSERT_EQ(lexoria::mp3StreamError(sound), "");
  EXPECT_NE(lexoria::mp3StreamError(sound.substr(0, sound.size() - 1)), "");
  EXPECT_NE(lexoria::mp3StreamError(sound.substr(0, sound.size() / 2 + 3)), "");
  EXPECT_NE(lexoria::mp3StreamError(""), "");
  EXPECT_NE(lexoria::mp3StreamError(sound + "garbage"), "");
  // 3 + 125 = 128 bytes, the fixed size of an ID3v1 tag.
  EXPECT_EQ(lexoria::mp3StreamError(sound + "TAG" + std::string(125, ' ')), "") << "an ID3v1 tag at the end";
  // A Xing header's frame count: a stream cut at a frame's end has fewer frames than it says.
  const std::size_t frame = 417;  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding
  std::string head("\xff\xfb\x90\x00", 4);
  // The explicit lengths are needed because the literals hold zero bytes, at which a plain C
  // string would end. "Xing" stands after the 4 header bytes and 32 bytes of side information;
  // then come the flags, 1 for a frame count being present, and the count itself, 3.
  std::string xing = head + std::string(32, '\0') + "Xing" + std::string("\0\0\0\x01\0\0\0\x03", 8);
  xing.resize(frame, '\0');
  std::string audio = head;
  audio.resize(frame, '\0');
  // The count of 3 leaves out the Xing frame itself: three audio frames agree with it, and two are
  // refused although each of them is whole.
  EXPECT_EQ(lexoria::mp3StreamError(xing + audio + audio + audio), "");
  EXPECT_NE(lexoria::mp3StreamError(xing + audio + audio), "");
}

TEST_F(DownloadFaultsTest, ADamagedCachedPictureIsDroppedAndFetchedOnceMore) {
  const std::string path = "images/damaged.png";
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The third body has the size of the good picture, so size alone cannot give it away.
  const Case cases[] = {
      {"zero bytes", ""},
      {"half", picture().substr(0, picture().size() / 2)},
      {"random", std::string(picture().size(), '\x5a')},
  };
  server->writeFile(path, picture());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RD::forTest_reset();
    RD::setDownloadLimits([] {
      DownloadLimits l;
      l.checkKinds = true;
      return l;
    }());
    initCache("{\"" + path + "\":0}");  // the cached copy counts as fresh
    putCached(path, c.bytes);
    auto a = resolve(path);
    ASSERT_TRUE(a->file);
    EXPECT_EQ(cached(path), picture());
    EXPECT_EQ(server->hitCount(path), 1u);
    // Good now: used again without another download.
    auto again = resolve(path);
    ASSERT_TRUE(again->file);
    EXPECT_EQ(server->hitCount(path), 1u);
  }
}

TEST_F(DownloadFaultsTest, ADripFeedingServerIsGivenUpWithinTheLowSpeedTimeOut) {
  // Sends 10 of the announced 100000 bytes and holds the connection open. Neither a complete body
  // nor a close ends the transfer, so the low-speed limit has to.
  RawTcpServer raw([](RawTcpServer& s, int fd, const std::string&) {
    RawTcpServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n0123456789");
    s.waitForRelease();  // then nothing more
  });
  initCache(newerList({"slow/movie.txt"}));
  RD::addURLReplacement("^" + server->baseUrl(), raw.url(""));
  const double started = platform::monotonicClock().now();
  auto a = std::make_shared<Answer>();
  RD::resolvePath("slow/movie.txt", [a](const std::shared_ptr<lexoria::LocalFile>& f) {
    a->called = true;
    a->file = f;
  }, false, [a](const std::string& reason) {
    a->failures.push_back(reason);
    return true;
  });
  ASSERT_TRUE(pump([a] { return a->called; }, 60 * 10));
  const double took = platform::monotonicClock().now() - started;
  raw.release();
  ASSERT_EQ(a->failures.size(), 1u);
  EXPECT_NE(a->failures[0].find("bytes/s"), std::string::npos) << a->failures[0];
  // With the fixture's 2 seconds the wait must lie between 2 and 2 * 2 + 0.1 = 4.1 seconds.
  EXPECT_GE(took, RD::downloadLimits().lowSpeedSeconds);
  EXPECT_LE(took, 2 * RD::downloadLimits().lowSpeedSeconds + 0.1);
  EXPECT_FALSE(a->file);
  EXPECT_EQ(leftoverTempFiles(), 0u);
}

TEST_F(DownloadFaultsTest, ABodyLargerThanItsKindAllowsIsRefused) {
  // Starts from the fixture's limits so that the picture limit alone changes: 5000 bytes exceed
  // 1000 for the .png, while the .txt of the same size passes.
  DownloadLimits limits = RD::downloadLimits();
  limits.maxPictureBytes = 1000;
  RD::setDownloadLimits(limits);
  server->writeFile("images/huge.png", std::string(5000, 'x'));
  server->writeFile("notes/long.txt", std::string(5000, 'x'));  // another kind, its own limit
  initCache(newerList({"images/huge.png", "notes/long.txt"}));
  auto huge = resolve("images/huge.png");
  ASSERT_EQ(huge->failures.size(), 1u);
  EXPECT_FALSE(huge->file);
  EXPECT_EQ(cached("images/huge.png"), "<absent>");
  auto text = resolve("notes/long.txt");
  EXPECT_TRUE(text->failures.empty());
  EXPECT_EQ(cached("notes/long.txt"), std::string(5000, 'x'));
}

TEST_F(DownloadFaultsTest, SingleResolutionsKeepToTheConnectionLimit) {
  constexpr int kFiles = 8, kLimit = 2;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back("many/f" + std::to_string(i) + ".txt");
    server->writeFile(paths.back(), "x");
    // A stalled reply keeps its connection, so the slots stay taken while the count is watched.
    server->script(paths.back(), {FakeContentServer::Fault::Stall, {}, 0});
  }
  server->writeFile("metadata/filelist.json", newerList(paths));
  bool ready = false;
  RD::init("lexoria-qv", server->baseUrl(), "metadata/filelist.json", kLimit, [&] { ready = true; });
  ASSERT_TRUE(pump([&] { return ready; }));
  int answers = 0;
  for (const auto& p : paths) RD::resolvePath(p, [&](const std::shared_ptr<lexoria::LocalFile>&) { ++answers; });
  auto& http = platform::net::HttpClient::main();
  std::size_t most = 0;
  // The condition never holds, so pump uses up its 60 and most becomes the peak over that time:
  // exactly 2, as stalled downloads fill both slots and the other six wait.
  pump([&] {
    most = std::max(most, http.activeCount());
    return false;
  }, 60);
  EXPECT_EQ(most, static_cast<std::size_t>(kLimit));
  server->stop();  // the stalled replies end; the waiting downloads run and fail in turn
  ASSERT_TRUE(pump([&] {
    most = std::max(most, http.activeCount());
    return answers == kFiles;
  }));
  EXPECT_LE(most, static_cast<std::size_t>(kLimit));
  // More frames after the eighth answer would show a path that is answered twice.
  settle();
  EXPECT_EQ(answers, kFiles);
}

TEST_F(DownloadFaultsTest, PartialDownloadsLiveInTheCacheAndAStartSweepsThem) {
  initCache();
  const auto partial = RD::cacheFolder() / ".partial";
  // Stored by hand under the cache folder, so the first initCache must have chosen that folder
  // already. The second one is the start that has to remove the file.
  ASSERT_TRUE(platform::writeFileAtomically(partial / "download-AbC123", "half of a killed run's body"));
  RD::forTest_reset();  // a new run
  initCache();
  EXPECT_TRUE(platform::listDirectory(partial).value_or(std::vector<platform::DirectoryEntry>{}).empty());
}
