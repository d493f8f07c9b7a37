/*
 * Runs the content cache against local content servers and a temporary folder tree. A typical test
 * starts the cache with a file list, plants cached copies, resolves paths, and then compares the
 * answer, the stored bytes, the server's hits and the trace lines. RD is one shared static object,
 * so its settings and counters carry over between steps: tests reset or start it again, or compare
 * counts with an earlier reading. Answers come through the run loop, so a test has to pump frames
 * until they arrive, and some settle afterwards to catch answers that come twice or should not
 * come.
 */
#include <algorithm>
#include <filesystem>

#include "support/contentcache/ContentCacheTest.h"
#include "content/JSONFile.h"
#include "platform/core/Trace.h"
#include "platform/data/Date.h"

using lexoria::LocalFile;
using platform::Value;
using testsupport::net::FakeContentServer;
namespace fs = std::filesystem;

namespace {

// Builds the text of a file list. Values go in as raw JSON, so a text value must bring its own
// quotes: {{"a", "0"}, {"b", "\"x\""}} gives {"a":0,"b":"x"}.
std::string listOf(std::initializer_list<std::pair<std::string, std::string>> entries) {
  std::string out = "{";
  for (const auto& [k, v] : entries) out += (out.size() > 1 ? "," : "") + ("\"" + k + "\":" + v);
  return out + "}";
}

}  // namespace

// The two contents tell which copy answered: NEW is on the server and OLD in the cache. In the
// cases that download, both the hit count and RD's own counter must rise by one; in the others
// neither may move.
TEST_F(ContentCacheTest, ListedTimeDecidesWhetherACachedCopyIsDownloadedAgain) {
  struct Case {
    const char* path;
    const char* listed;  // JSON value in the file list; nullptr: not listed
    bool downloads;
  };
  const Case cases[] = {
      {"older.png", "0", false},                // server copy older than the cache
      {"newer.png", "4102444800", true},        // server copy newer
      {"unlisted.png", nullptr, true},          // not listed: always outdated
      {"text_time.png", "\"4102444800\"", true},  // a numeric text reads as its number
      {"no_time.png", "\"soon\"", false},       // listed without a usable time
      {"null_time.png", "null", false},
  };
  std::string list = "{";
  // A null listed leaves the path out of the list altogether, which is not the same as listing it
  // with null: the first counts as outdated, the second does not.
  for (const auto& c : cases)
    if (c.listed) list += std::string(list.size() > 1 ? "," : "") + "\"" + c.path + "\":" + c.listed;
  list += "}";
  initCache(list);
  for (const auto& c : cases) {
    server->writeFile(c.path, "NEW");
    putCached(c.path, "OLD");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The counter runs on through the cases, so each one compares with a reading of its own.
    auto before = RD::forDebug_downloadCount();
    auto a = resolve(c.path);
    ASSERT_TRUE(a->called);
    ASSERT_TRUE(a->file);
    EXPECT_EQ(a->file->path(), RD::getCacheFile(c.path)->path());
    EXPECT_EQ(cached(c.path), c.downloads ? "NEW" : "OLD");
    EXPECT_EQ(server->hitCount(c.path), c.downloads ? 1u : 0u);
    EXPECT_EQ(RD::forDebug_downloadCount() - before, c.downloads ? 1u : 0u);
  }
}

TEST_F(ContentCacheTest, DebugListedTimeOlderKeepsNewerDownloadsOnce) {
  initCache();
  server->writeFile("a/b.png", "v1");
  ASSERT_TRUE(resolve("a/b.png")->file);
  auto count = RD::forDebug_downloadCount();

  // The time here is in milliseconds, unlike the seconds of a file list. 0 is older than the copy
  // just downloaded, so that copy is used as it is.
  RD::forDebug_UpdatePath("a/b.png", 0);
  resolve("a/b.png");
  EXPECT_EQ(RD::forDebug_downloadCount(), count);

  // One minute ahead of now is newer than the copy on disk, so the next resolution downloads again
  // and brings v2.
  RD::forDebug_UpdatePath("a/b.png", platform::nowMs() + 60'000);
  server->writeFile("a/b.png", "v2");
  resolve("a/b.png");
  EXPECT_EQ(RD::forDebug_downloadCount(), count + 1);
  EXPECT_EQ(cached("a/b.png"), "v2");
}

TEST_F(ContentCacheTest, LessonFoldersAreRefreshedOnlyWhenForced) {
  // Matches a path with contents_ and exactly two word characters as a whole word. Matching paths
  // keep their cached copy even though the list below gives them a newer time, unless the
  // resolution is forced.
  RD::addIgnoreFileModifiledList(R"(\bcontents_\w\w\b)");
  struct Case {
    const char* path;
    bool force;
    bool downloads;
  };
  const Case cases[] = {
      {"contents_LR/201604/rookie/lesson_03/data.json", false, false},
      {"contents_LR/201604/rookie/lesson_03/data.json", true, true},
      {"x/contents_SA/images/a.atf", false, false},
      {"contents_LRX/a.json", false, true},   // three characters: not a lesson folder
      {"mycontents_LR/a.json", false, true},  // no word boundary before it
  };
  std::string list = "{";
  // The first path occurs twice in the cases and so twice in the list; the last one wins, and both
  // carry the same time.
  for (const auto& c : cases) list += std::string(list.size() > 1 ? "," : "") + "\"" + c.path + "\":4102444800";
  initCache(list + "}");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.force ? " forced" : ""));
    server->writeFile(c.path, "NEW");
    // Puts OLD back for each case, since the forced case uses the same path as the one before it.
    putCached(c.path, "OLD");
    auto a = resolve(c.path, c.force);
    ASSERT_TRUE(a->file);
    EXPECT_EQ(cached(c.path), c.downloads ? "NEW" : "OLD");
  }
}

// ignore404 covers a 404 and nothing else: a 500 is reported with the flag on too. When a failure
// is reported, failAnswer decides whether the null answer still follows; an ignored 404 is
// answered with null and without a report.
TEST_F(ContentCacheTest, NotFoundAndServerErrorsFollowTheIgnore404Rule) {
  struct Case {
    FakeContentServer::Fault fault;
    bool ignore404;
    bool failAnswer;
    const char* reason;  // expected failure reported, nullptr: none
    bool answered;
  };
  const Case cases[] = {
      {FakeContentServer::Fault::NotFound, true, true, nullptr, true},
      {FakeContentServer::Fault::NotFound, false, true, "404", true},
      {FakeContentServer::Fault::NotFound, false, false, "404", false},
      {FakeContentServer::Fault::ServerError, true, true, "500", true},
      {FakeContentServer::Fault::ServerError, true, false, "500", false},
  };
  initCache();
  int n = 0;
  for (const auto& c : cases) {
    // A path of its own for each case keeps the scripted faults and the hits of the cases apart.
    std::string path = "missing" + std::to_string(n++) + ".png";
    SCOPED_TRACE(path);
    server->script(path, {c.fault});
    RD::ignore404 = c.ignore404;
    platform::ScopedTraceCapture traces;
    auto a = resolve(path, false, c.failAnswer);
    EXPECT_EQ(a->called, c.answered);
    EXPECT_FALSE(a->file);
    // The reported reason is the bare status code, for example "404".
    if (c.reason)
      EXPECT_EQ(a->failures, std::vector<std::string>{c.reason});
    else
      EXPECT_TRUE(a->failures.empty());
    std::string code = c.fault == FakeContentServer::Fault::NotFound ? "404" : "500";
    // The warning is traced for an ignored 404 as well, so a quiet answer still leaves a sign in
    // the log.
    EXPECT_TRUE(traces.contains("[ResourceDownloader][WARNING] URL " + server->url(path) + " からの読み込み時エラー: " + code))
        << traces.joined();
    EXPECT_FALSE(RD::getCacheFile(path)->exists());
  }
  EXPECT_EQ(leftoverTempFiles(), 0u);
}

TEST_F(ContentCacheTest, AtfIsFetchedFromTheRgbAddressAndStoredUnderItsOwnPath) {
  // The pattern rewrites the request address alone: images/common0.atf is asked for as
  // images/common0-rgb.atf, while the cache goes on using the name without -rgb. Callers therefore
  // never see the rewritten name.
  RD::addURLReplacement(R"(\.atf$)", "-rgb.atf");
  initCache();
  server->writeFile("images/common0-rgb.atf", "RGB");
  auto a = resolve("images/common0.atf");
  ASSERT_TRUE(a->file);
  EXPECT_EQ(server->hitCount("images/common0-rgb.atf"), 1u);
  EXPECT_EQ(server->hitCount("images/common0.atf"), 0u);
  EXPECT_EQ(a->file->path(), RD::cacheFolder() / "images/common0.atf");
  EXPECT_EQ(cached("images/common0.atf"), "RGB");
  EXPECT_FALSE(RD::getCacheFile("images/common0-rgb.atf")->exists());
  EXPECT_TRUE(RD::isCached("images/common0.atf"));
}

TEST_F(ContentCacheTest, LoginCookieGoesOnlyInOneHeaderToTheHttpsContentRoot) {
  // A second server with its own folder, so that the same path can be asked for over either
  // scheme.
  FakeContentServer https(root / "secure", Scheme::Https);
  https.start();
  https.writeFile("f.png", "x");
  server->writeFile("f.png", "x");
  struct Case {
    const char* name;
    const char* cookie;
    bool overHttps;
    const char* header;  // expected Cookie header, nullptr: none
  };
  const Case cases[] = {
      {"https with cookie", "Sess=42;abc", true, "lxhalven=Sess=42;abc"},
      {"https without cookie", "", true, nullptr},
      {"control characters refused", "abc\r\nX-Evil: 1", true, nullptr},
      {"plain http never carries it", "Sess=42;abc", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins without the cookie, the rewrites and the content root of the one before.
    // The cookie is set after the new start for the same reason.
    RD::forTest_reset();
    initCache("{}", c.overHttps ? &https : server.get(), true);
    RD::setCookie(c.cookie);
    // A cookie with a line break could add a header of its own to the request. It is refused as a
    // whole, so cookie() is empty rather than cut at the break.
    if (std::string(c.cookie).find('\r') != std::string::npos) {
      EXPECT_EQ(RD::cookie(), "");
    }
    platform::ScopedTraceCapture traces;
    // Forced, so that each case makes a request whatever the list or the cache says.
    auto a = resolve("f.png", true);
    ASSERT_TRUE(a->file);
    auto hits = (c.overHttps ? https : *server).hitsFor("f.png");
    ASSERT_EQ(hits.size(), 1u);
    // Header names do not depend on case, so they are lowered before the count. Counting, rather
    // than looking for one, also notices a cookie that is sent in two headers.
    const auto cookieHeaders = std::count_if(hits[0].headers.begin(), hits[0].headers.end(), [](const auto& h) {
      std::string k = h.first;
      std::transform(k.begin(), k.end(), k.begin(), ::tolower);
      return k == "cookie";
    });
    EXPECT_EQ(cookieHeaders, c.header ? 1 : 0);
    if (c.header) {
      EXPECT_EQ(hits[0].cookie, c.header);
    }
    EXPECT_TRUE(traces.contains("f.png: download started.")) << traces.joined();
    // The start of the download is traced, but the cookie's value must not get into the log along
    // with it.
    EXPECT_FALSE(traces.contains("Sess=42")) << traces.joined();
    https.clearHits();
    server->clearHits();
  }
  // A rewrite that sends the request to another host leaves the cookie behind.
  FakeContentServer other(root / "other", Scheme::Https);
  other.start();
  other.writeFile("g.png", "x");
  RD::forTest_reset();
  initCache("{}", &https);
  // The target is https as well, so the scheme alone cannot be what keeps the cookie back; the
  // changed host has to.
  RD::addURLReplacement("^" + https.baseUrl(), other.baseUrl());
  RD::setCookie("Sess=42");
  ASSERT_TRUE(resolve("g.png")->file);
  auto hits = other.hitsFor("g.png");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FALSE(hits[0].hadCookie);
}

TEST_F(ContentCacheTest, BulkResolutionKeepsAtMostTheLimitInFlightAndReportsProgress) {
  initCache();
  for (int i = 0; i < 6; ++i) server->writeFile("bulk/f" + std::to_string(i) + ".png", "data" + std::to_string(i));
  struct Case {
    int limit;
    std::size_t cap;
  };
  // A limit of 0 is raised to 1, since with no connection at all the list could never be finished.
  for (const Case c : {Case{4, 4}, Case{1, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.limit);
    bool ready = false;
    // init is called directly because the connection limit is one of its arguments; calling it
    // again changes the limit for the round.
    RD::init("lexoria-qv", server->baseUrl(), "metadata/filelist.json", c.limit, [&] { ready = true; });
    ASSERT_TRUE(pump([&] { return ready; }));
    // Files from an earlier round would be answered without a connection. With the hits cleared
    // too, the six counted below belong to this round.
    RD::clearCaches();
    server->clearHits();
    // The list is shared with the resolver, which replaces each path in place by its file. An
    // element that is no text keeps its place and its value, like the 7 at index 6.
    auto list = std::make_shared<Value>(Value::array());
    for (int i = 0; i < 6; ++i) list->push("bulk/f" + std::to_string(i) + ".png");
    list->push(7);  // not a path: left alone
    std::vector<double> progress;
    int completions = 0;
    RD::resolveResources(list, [&] { ++completions; }, [&](double p) { progress.push_back(p); });
    auto& http = platform::net::HttpClient::main();
    // Checked before a single frame has run: downloads start inside the call, and as many as the
    // limit lets through.
    EXPECT_EQ(http.activeCount(), c.cap);
    std::size_t most = 0;
    ASSERT_TRUE(pump([&] {
      most = std::max(most, http.activeCount());
      return completions > 0;
    }));
    settle();
    EXPECT_LE(most, c.cap);
    EXPECT_EQ(completions, 1);
    // Six paths give seven reports: 0 first, then 1/6, 2/6 and so on up to 1. The number in the
    // list is not counted, or the steps would be sevenths.
    ASSERT_EQ(progress.size(), 7u);
    for (std::size_t i = 0; i < progress.size(); ++i) EXPECT_DOUBLE_EQ(progress[i], static_cast<double>(i) / 6.0);
    const Value& got = *list;
    for (int i = 0; i < 6; ++i) {
      auto f = LocalFile::fromValue(got[i]);
      ASSERT_TRUE(f) << i;
      EXPECT_EQ(platform::readFileBytes(f->path()).value_or(""), "data" + std::to_string(i));
    }
    EXPECT_EQ(got[6], Value(7));
    EXPECT_EQ(server->hits().size(), 6u);

    // Now cached and listed older: they take no connection and are answered together, one
    // frame later.
    auto cached = std::make_shared<Value>(Value::array());
    for (int i = 0; i < 6; ++i) {
      cached->push("bulk/f" + std::to_string(i) + ".png");
      // An unlisted path counts as outdated and would be fetched again, so the paths are listed
      // here with a time older than their copies.
      RD::forDebug_UpdatePath("bulk/f" + std::to_string(i) + ".png", 0);
    }
    progress.clear();
    completions = 0;
    RD::resolveResources(cached, [&] { ++completions; }, [&](double p) { progress.push_back(p); });
    EXPECT_EQ(http.activeCount(), 0u);
    const std::uint64_t from = platform::RunLoop::main().frameCount();
    ASSERT_TRUE(pump([&] { return completions > 0; }));
    // All six come in the same frame, the one after the call. Answering one in each frame would
    // make this 6.
    EXPECT_EQ(platform::RunLoop::main().frameCount() - from, 1u);
    ASSERT_EQ(progress.size(), 7u);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(LocalFile::fromValue((*cached)[i])) << i;
    // Still the six from the first part: the cached pass asked the server for nothing.
    EXPECT_EQ(server->hits().size(), 6u);
  }
}

TEST_F(ContentCacheTest, FailedDownloadNeverReplacesTheCachedCopy) {
  struct Case {
    FakeContentServer::Fault fault;
    bool cachedCopy;
  };
  const Case cases[] = {
      {FakeContentServer::Fault::ServerError, true},  {FakeContentServer::Fault::ShortBody, true},
      {FakeContentServer::Fault::NotFound, true},     {FakeContentServer::Fault::ShortBody, false},
      {FakeContentServer::Fault::ServerError, false},
  };
  int n = 0;
  std::string list = "{";
  // Five entries, f0 to f4, one for each case. The time in 2100 makes the cache try a download
  // even where a copy exists, so that the fault is met at all.
  for (int i = 0; i < 5; ++i) list += std::string(i ? "," : "") + "\"f" + std::to_string(i) + ".png\":4102444800";
  initCache(list + "}");
  for (const auto& c : cases) {
    std::string path = "f" + std::to_string(n++) + ".png";
    SCOPED_TRACE(path);
    server->writeFile(path, "NEW CONTENT THAT IS LONG ENOUGH");
    server->script(path, {c.fault});
    if (c.cachedCopy) putCached(path, "OLD");
    auto count = RD::forDebug_downloadCount();
    auto a = resolve(path);
    ASSERT_TRUE(a->called);
    EXPECT_EQ(a->failures.size(), 1u);
    // The counter stands for completed downloads, so a failed attempt leaves it alone.
    EXPECT_EQ(RD::forDebug_downloadCount(), count);
    if (c.cachedCopy) {
      // A failure with a cached copy has two results: the reason is reported, and the old file is
      // still the answer.
      ASSERT_TRUE(a->file);
      EXPECT_EQ(cached(path), "OLD");
    } else {
      EXPECT_FALSE(a->file);
      EXPECT_FALSE(RD::getCacheFile(path)->exists());
    }
  }
  EXPECT_EQ(leftoverTempFiles(), 0u);
}

TEST_F(ContentCacheTest, DownloadThatCannotBeStoredIsAFailure) {
  initCache();
  // A plain file takes the name that blocker/x.png needs for its folder. The server does have the
  // file, so it is the storing that fails and not the request; the blocking file must come through
  // unchanged.
  putCached("blocker", "a file where a folder must go");
  server->writeFile("blocker/x.png", "x");
  auto count = RD::forDebug_downloadCount();
  auto a = resolve("blocker/x.png");
  ASSERT_TRUE(a->called);
  EXPECT_FALSE(a->file);
  ASSERT_EQ(a->failures.size(), 1u);
  EXPECT_NE(a->failures[0].find("cannot store"), std::string::npos) << a->failures[0];
  EXPECT_EQ(RD::forDebug_downloadCount(), count);
  EXPECT_EQ(cached("blocker"), "a file where a folder must go");
  EXPECT_EQ(leftoverTempFiles(), 0u);
}

// The order of the sources is: current cached copy, file in the application package, download.
// Whatever the source, the answer comes through the run loop, so callers can finish their own
// setup after the call.
TEST_F(ContentCacheTest, EveryAnswerArrivesAfterTheCallReturns) {
  ASSERT_TRUE(platform::writeFileAtomically(root / "package/images/pkg.png", "PKG"));
  ASSERT_TRUE(platform::writeFileAtomically(root / "package/images/both.png", "PKG"));
  // Both cached paths are listed with 0, older than their copies, so neither is fetched again.
  initCache(listOf({{"images/cached.png", "0"}, {"images/both.png", "0"}}), nullptr, true);
  putCached("images/cached.png", "C");
  putCached("images/both.png", "C");
  server->writeFile("images/remote.png", "R");
  RD::ignore404 = true;
  struct Case {
    const char* path;
    fs::path expected;  // empty: null
    std::size_t hits;
    const char* trace;
  };
  const Case cases[] = {
      {"images/cached.png", RD::cacheFolder() / "images/cached.png", 0, " is resolved as cached file."},
      {"images/pkg.png", root / "package/images/pkg.png", 0, " is resolved as in app file."},
      // the cached copy goes first
      {"images/both.png", RD::cacheFolder() / "images/both.png", 0, " is resolved as cached file."},
      {"images/remote.png", RD::cacheFolder() / "images/remote.png", 1,
       " is resolved as cached file and download required."},
      {"images/nowhere.png", {}, 1, " is resolved as cached file and download required."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    platform::ScopedTraceCapture traces;
    auto a = resolve(c.path);  // checks that nothing came synchronously
    ASSERT_TRUE(a->called);
    // A null answer is compared as an empty path, which matches the {} of the last case.
    EXPECT_EQ(a->file ? a->file->path() : fs::path(), c.expected);
    EXPECT_EQ(server->hitCount(c.path), c.hits);
    // The first trace line names the chosen route before the outcome is known: nowhere.png is
    // traced as requiring a download and still ends in null.
    EXPECT_EQ(traces.lines().at(0), std::string("[ResourceDownloader] ") + c.path + c.trace);
  }
  EXPECT_EQ(cached("images/both.png"), "C");
  // A package file is answered from where it lies and is not copied into the cache.
  EXPECT_FALSE(RD::getCacheFile("images/pkg.png")->exists());

  // The outer optional tells whether the callback has run, the inner one whether there is a
  // request. Two levels are needed because "no request" is itself an answer, as for nowhere.png.
  std::optional<std::optional<platform::net::HttpRequest>> req;
  RD::resolvePathToURLRequest("images/cached.png", [&](const auto& r) { req = r; });
  EXPECT_FALSE(req);
  ASSERT_TRUE(pump([&] { return req.has_value(); }));
  ASSERT_TRUE(*req);
  EXPECT_EQ((*req)->url, platform::fileUrlFromPath(RD::cacheFolder() / "images/cached.png"));
  req.reset();
  RD::resolvePathToURLRequest("images/nowhere.png", [&](const auto& r) { req = r; });
  ASSERT_TRUE(pump([&] { return req.has_value(); }));
  EXPECT_FALSE(*req);

  // Nothing to resolve: the one answer that comes at once, without progress.
  auto noText = std::make_shared<Value>(Value::array({Value(1), Value::null()}));
  bool done = false;
  int progress = 0;
  RD::resolveResources(noText, [&] { done = true; }, [&](double) { ++progress; });
  // Checked without pumping, as the callback must have run already. Code that calls this has to be
  // ready for completion inside the call.
  EXPECT_TRUE(done);
  EXPECT_EQ(progress, 0);
}

TEST_F(ContentCacheTest, RefusedContentPathsTouchNeitherServerNorFolders) {
  // The cache folder is not known yet, so the resolution fails with its own reason; it is still
  // answered with null rather than left open.
  auto early = resolve("images/a.png");  // before init has chosen the cache folder
  ASSERT_TRUE(early->called);
  EXPECT_FALSE(early->file);
  EXPECT_EQ(early->failures, std::vector<std::string>{"the content cache is not initialised"});
  initCache();
  // The file exists on the server, so a path that slipped through would be found there and not
  // pass for an ordinary 404.
  server->writeFile("escape.png", "x");
  for (const char* path : {"../escape.png", "/etc/passwd", "a//b.png", "a\\b.png", "", "a/../../escape.png"}) {
    SCOPED_TRACE(path);
    auto a = resolve(path);
    ASSERT_TRUE(a->called);
    EXPECT_FALSE(a->file);
    ASSERT_EQ(a->failures.size(), 1u);
    EXPECT_NE(a->failures[0].find("refused content path"), std::string::npos);
    // getCacheFile still returns an object for a refused path, one that says it is not valid.
    // Callers must ask valid() and cannot rely on a null.
    EXPECT_FALSE(RD::getCacheFile(path)->valid());
    EXPECT_FALSE(RD::isCached(path));
    EXPECT_FALSE(RD::getURLRequestForCachedFile(path));
  }
  EXPECT_TRUE(server->hits().empty());
  EXPECT_FALSE(fs::exists(root / "escape.png"));
}

// An update with a list that cannot be read must neither lose the old list nor leave the caller
// waiting: completion is reported as if it had gone well, and the trace holds the warning.
TEST_F(ContentCacheTest, UnreadableFileListKeepsThePreviousListAndCompletes) {
  initCache(listOf({{"kept.png", "0"}}));
  putCached("kept.png", "OLD");
  server->writeFile("kept.png", "NEW");
  for (const char* bad : {"{broken", "[1, 2]", "\"text\"", ""}) {
    SCOPED_TRACE(bad);
    server->writeFile("metadata/filelist.json", bad);
    platform::ScopedTraceCapture traces;
    bool done = false;
    RD::updateFileModifiedList([&] { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_TRUE(traces.contains("[ResourceDownloader][WARNING] file list metadata/filelist.json is unreadable"))
        << traces.joined();
    // The old entry is still there, with its time and as the only one, after each of the four
    // unreadable texts.
    EXPECT_EQ(RD::listedTime("kept.png"), 0.0);
    EXPECT_EQ(RD::listedCount(), 1u);
  }
  // The server holds NEW, but the kept time of 0 still governs the path. With an emptied list it
  // would be unlisted, thus outdated, and would be downloaded.
  resolve("kept.png");
  EXPECT_EQ(cached("kept.png"), "OLD");
}

TEST_F(ContentCacheTest, FileListThatCannotBeFetchedFallsBackToTheCachedList) {
  initCache(listOf({{"a.png", "1460000000"}, {"b.png", "0"}}));
  // The list answers with a 500 this time, so the new start has to read the copy that the first
  // start left in the cache.
  server->script("metadata/filelist.json", {FakeContentServer::Fault::ServerError});
  bool done = false;
  RD::init("lexoria-qv", server->baseUrl(), "metadata/filelist.json", 4, [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  EXPECT_EQ(RD::listedTime("a.png"), 1460000000.0 * 1000);
  EXPECT_EQ(RD::listedCount(), 2u);

  // A list that exists nowhere still lets init complete, with an empty list.
  done = false;
  // Removes the cached list too, and the next start names a list the server does not have. With
  // neither source left, init completes with no entries instead of failing.
  RD::clearCaches();
  RD::init("lexoria-qv", server->baseUrl(), "__metadata/filelist.json", 4, [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  EXPECT_EQ(RD::listedCount(), 0u);
}

// Failures are gathered into one value of path and reason and reported once, after the list has
// been worked through. gone.png is missing from it because ignored 404s are no failures, yet its
// text stays in the list as bad.png's does.
TEST_F(ContentCacheTest, AssetListReportsItsFailuresOnceAndReplacesWhatResolved) {
  RD::ignore404 = true;
  initCache();
  server->writeFile("ok.png", "ok");
  server->script("bad.png", {FakeContentServer::Fault::ServerError});
  for (bool goOn : {true, false}) {
    SCOPED_TRACE(goOn);
    auto list = std::make_shared<Value>(Value::array({
        Value{{"resources", Value::array({Value("ok.png"), Value("bad.png"), Value(5)})}, {"scaleFactor", 1}},
        Value{{"resources", Value::array({Value("gone.png")})}},
        Value("not an entry"),
    }));
    std::vector<Value> reported;
    int completions = 0;
    RD::resolveAssetsList(list, [&] { ++completions; }, {}, true, [&](const Value& errors) {
      reported.push_back(errors);
      // True lets the completion follow; false withholds it for good.
      return goOn;
    });
    // Waits for either event, because the round that answers false never completes. The settle
    // after it gives a second report or an unwanted completion time to show.
    ASSERT_TRUE(pump([&] { return completions > 0 || !reported.empty(); }));
    settle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], Value({{"bad.png", "500"}}));
    EXPECT_EQ(completions, goOn ? 1 : 0);
    const Value& got = *list;
    const Value& first = got[0]["resources"];
    EXPECT_TRUE(LocalFile::fromValue(first[0]));
    EXPECT_EQ(first[1], Value("bad.png"));
    EXPECT_EQ(first[2], Value(5));
    EXPECT_EQ(got[1]["resources"][0], Value("gone.png"));
  }
}

// The caller's list is written to when answers arrive, some frames after the call. Each answer
// must therefore look again whether its place still exists, and must not bring back resources that
// have been removed.
TEST_F(ContentCacheTest, AnswersLeaveAnAssetListTheCallerChangedMeanwhileAsItIs) {
  initCache();
  server->writeFile("ok.png", "ok");
  auto list = std::make_shared<Value>(Value::array({
      Value{{"resources", Value::array({Value("ok.png")})}, {"scaleFactor", 1}},
      Value{{"resources", Value::array({Value("ok.png")})}},
  }));
  int completions = 0;
  RD::resolveAssetsList(list, [&] { ++completions; });
  // Before any answer: the first entry loses its resources, the second becomes text.
  list->at(0).obj().erase("resources");
  list->at(1) = Value("replaced");
  // Completion still has to come, although neither answer has a place left to go.
  ASSERT_TRUE(pump([&] { return completions > 0; }));
  const Value& got = *list;
  EXPECT_FALSE(got[0].has("resources"));
  EXPECT_EQ(got[0], Value({{"scaleFactor", 1}}));
  EXPECT_EQ(got[1], Value("replaced"));
}

TEST_F(ContentCacheTest, LessonPreDownloadStopsOrGoesOnAsTheNotFoundHandlerSays) {
  initCache();
  const std::string lessonDir = "contents_RP/201604/rookie/lesson_01/";
  server->writeFile(lessonDir + "data.json",
                    R"({"lessonMeta":{"lessonId":"R201604RPZA01","lessonDataPlayerClass":"Player"},"media":["s.mp3"]})");
  server->writeFile(lessonDir + "s.mp3", "mp3");
  server->writeFile("scene/a.png", "png");

  std::vector<std::string> players, notFound;
  RD::LessonHooks hooks;
  // An empty path means that the id is unknown, which is what leads to the question to the
  // not-found handler.
  hooks.documentPath = [&](const std::string& id) { return id == "R201604RPZA01" ? lessonDir + "data.json" : ""; };
  // Reads the lesson document from the cache, so it works after the document has been downloaded
  // and throws before that.
  hooks.readLessonData = [&](const std::string& id) {
    auto f = RD::getCacheFile(lessonDir + "data.json");
    if (id != "R201604RPZA01" || !f->exists()) throw std::runtime_error(id + "に該当するレッスンデータはありません");
    return lexoria::JSONFile::loadJSON(f->path());
  };
  // Records who asked, as kind and id, and turns each medium into a path in the lesson's folder:
  // s.mp3 becomes contents_RP/201604/rookie/lesson_01/s.mp3. The kind comes from
  // lessonDataPlayerClass in the document.
  hooks.playerResources = [&](const std::string& kind, const Value& doc, const std::string& id) {
    players.push_back(kind + ":" + id);
    platform::Array out;
    for (const Value& m : doc["media"].arr()) out.push_back(Value(lessonDir + m.asString()));
    return out;
  };
  // Shows the three possible outcomes: a throw for a scene that cannot be made, nullopt for a
  // class that is no scene, and a list of assets. The first two must lead to warnings and not stop
  // the run.
  hooks.sceneRequiredAssets = [](const std::string& name) -> std::optional<Value> {
    if (name == "pkg::Broken") throw std::runtime_error("boom");
    if (name != "pkg::SceneRoleplay") return std::nullopt;
    return Value::array({Value{{"resources", Value::array({Value("scene/a.png")})}}});
  };
  RD::setLessonHooks(hooks);

  const Value list = Value::array({Value::classRef("pkg::SceneRoleplay"), Value::classRef("pkg::NotAScene"),
                                   Value::classRef("pkg::Broken"), Value("NotExistsLessonId"), Value("R201604RPZA01")});
  for (bool goOn : {false, true}) {
    SCOPED_TRACE(goOn);
    // Both rounds start with an empty cache, so a file found afterwards was fetched in that round.
    RD::clearCaches();
    players.clear();
    notFound.clear();
    platform::ScopedTraceCapture traces;
    int completions = 0;
    std::vector<double> progress;
    RD::downloadLessonDataAndAssets(
        list, [&] { ++completions; }, [&](double p) { progress.push_back(p); },
        [&](const std::string& id) {
          notFound.push_back(id);
          return goOn;
        });
    // When the handler answers false no completion comes, so the wait ends at its call instead.
    pump([&] { return completions > 0 || (!goOn && !notFound.empty()); });
    settle();
    EXPECT_EQ(notFound, std::vector<std::string>{"NotExistsLessonId"});
    EXPECT_EQ(completions, goOn ? 1 : 0);
    EXPECT_TRUE(traces.contains("[ResourceDownloader][WARNING] (downloadLessonDataAndAssets) not Scene class: pkg::NotAScene"));
    EXPECT_TRUE(traces.contains("(downloadLessonDataAndAssets) instanciation failed: pkg::Broken"));
    // The lesson document is there in both rounds, whereas the medium and the scene picture need
    // the handler's consent. The media could not be known earlier anyway, as they are listed in
    // the document.
    EXPECT_TRUE(RD::getCacheFile(lessonDir + "data.json")->exists());
    EXPECT_EQ(RD::getCacheFile(lessonDir + "s.mp3")->exists(), goOn);
    EXPECT_EQ(RD::getCacheFile("scene/a.png")->exists(), goOn);
    EXPECT_EQ(players, goOn ? std::vector<std::string>{"Player:R201604RPZA01"} : std::vector<std::string>{});
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Progress stops at 0.2 in the round that is broken off and reaches 1.0 in the other; in both
    // it must never go back.
    EXPECT_DOUBLE_EQ(progress.back(), goOn ? 1.0 : 0.2);
  }
}

TEST_F(ContentCacheTest, ClearCachesEmptiesTheFolderAndDeleteOldCacheDropsLowerLevelsAndSteps) {
  initCache();
  for (const char* p : {"contents_le/x.json", "contents_LR/level1/step9/a", "contents_LR/level2/step1/a",
                        "contents_LR/level2/step3/a", "contents_LR/levelx/step1/a", "contents_LR/level3/step1/a",
                        "images/keep.png"})
    putCached(p, "x");
  // Level 2 and step 2 are the lowest to keep. level1 goes with its step9, since the level decides
  // first; in level2, step1 goes and step3 stays; level3 stays with its step1. levelx has no
  // number and goes too, as does contents_le, while images is not touched.
  RD::deleteOldCache(2, 2);
  const std::pair<const char*, bool> expected[] = {
      {"contents_le", false},          {"contents_LR/level1", false},        {"contents_LR/levelx", false},
      {"contents_LR/level2/step1", false}, {"contents_LR/level2/step3", true}, {"contents_LR/level3/step1", true},
      {"images/keep.png", true},
  };
  for (const auto& [p, kept] : expected) EXPECT_EQ(fs::exists(RD::cacheFolder() / p), kept) << p;

  EXPECT_TRUE(RD::isCached("images/keep.png"));
  EXPECT_TRUE(RD::clearCaches());
  // The folder itself stays, so the download below can be stored without a new init.
  EXPECT_TRUE(fs::is_directory(RD::cacheFolder()));
  EXPECT_FALSE(RD::isCached("images/keep.png"));
  server->writeFile("images/keep.png", "again");
  ASSERT_TRUE(resolve("images/keep.png")->file);
  EXPECT_TRUE(RD::isCached("images/keep.png"));
}

TEST_F(ContentCacheTest, InitRefusesAMissingApplicationFolder) {
  // Names a package folder that was never created. init has to throw during the call itself, and
  // its completion callback fails the test if it runs.
  platform::useFoldersUnder(root, root / "no-package");
  try {
    RD::init("lexoria-qv", server->baseUrl(), "metadata/filelist.json", 4, [] { FAIL() << "completed"; });
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "アプリケーションディレクトリにアクセスできません。");
  }
  // Gives a completion that was queued in spite of the error the frames it needs to run and fail
  // the test.
  settle();
}

TEST_F(ContentCacheTest, CacheFolderFollowsTheApplicationIdAndFallsBackToStorage) {
  struct Case {
    const char* appid;
    bool platformCache;
    fs::path expected;
  };
  const Case cases[] = {
      {"lexoria-qv", true, root / "cache"},  // the platform cache folder is already the app's own
      {"other-app", true, root / "cache/other-app"},
      {"lexoria-qv", false, root / "storage/Caches"},
  };
  platform::setApplicationId("lexoria-qv");  // as the application does at start-up
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.appid) + (c.platformCache ? "" : " without a platform cache"));
    // Sets the folders again for each case, because the last case deletes the platform's cache
    // folder to force the fallback to storage/Caches.
    platform::useFoldersUnder(root, root / "package");
    if (!c.platformCache) platform::deleteRecursively(root / "cache");
    bool done = false;
    RD::init(c.appid, server->baseUrl(), "metadata/filelist.json", 4, [&] { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(RD::cacheFolder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
  // Relative to the package folder: root/package/../stub/ comes out as root/stub/, with the dots
  // resolved and the trailing slash kept.
  EXPECT_EQ(fs::path(RD::getAbsolutePathFromApplicationRelativePath("../stub/")), root / "stub/");
  // The id can become a folder name below the cache, so one that climbs out, holds a separator or
  // is empty is refused with an exception.
  for (const char* bad : {"../elsewhere", "a/b", ""}) {
    EXPECT_THROW(RD::init(bad, server->baseUrl(), "metadata/filelist.json", 4, [] {}), std::runtime_error) << bad;
  }
}

TEST_F(ContentCacheTest, DownloadIsNotWrittenThroughALinkOutOfTheCacheFolder) {
  initCache();
  fs::create_directories(root / "outside");
  // The path link/x.png holds nothing suspicious in its text. It leaves the cache only through the
  // link on disk, so the check has to look at the real folder before it writes.
  fs::create_directory_symlink(root / "outside", RD::cacheFolder() / "link");
  server->writeFile("link/x.png", "x");
  auto a = resolve("link/x.png");
  ASSERT_TRUE(a->called);
  EXPECT_FALSE(a->file);
  ASSERT_EQ(a->failures.size(), 1u);
  EXPECT_NE(a->failures[0].find("outside the cache folder"), std::string::npos) << a->failures[0];
  EXPECT_FALSE(fs::exists(root / "outside/x.png"));
  EXPECT_EQ(leftoverTempFiles(), 0u);
}
