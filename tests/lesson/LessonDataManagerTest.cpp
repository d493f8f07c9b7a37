// The lesson data service against a content server on loopback: cached and downloaded documents,
// fresh parses per get, missing, failed and corrupt documents through the error dialog with retry
// and abort, and the deletion of a lesson's cached folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/ResourceDownloader.h"
#include "lesson/LessonContentHooks.h"
#include "lesson/LessonDataManager.h"
#include "lesson/LessonID.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/contentcache/ContentCacheTest.h"
#include "support/net/FakeContentServer.h"
#include "support/net/LoopbackServer.h"

using lexoria::LessonDataManager;
using RD = lexoria::ResourceDownloader;
using Fault = testsupport::net::FakeContentServer::Fault;
namespace fs = std::filesystem;

namespace {

// The id and the path name the same lesson: 201604, LR and 03 appear in both. The tests place and
// look up files by path, while the service works the path out from the id.
const char* kId = "R201604LRLA03";
const char* kPath = "contents_LR/201604/rookie/lesson_03/data.json";
const char* kDoc = R"({"lessonMeta": {"lessonId": "R201604LRLA03"}, "lessonData": {"parts": [{"partNo": 1}]}})";

// The content cache's fixture, with the lesson service reset around each test and the cache
// ready on an empty file list with the shipped rules for lesson files.
class LessonDataManagerTest : public ContentCacheTest {
protected:
  void SetUp() override {
    // A fatal assertion in a called function leaves just that function, so the wrapper is what
    // stops this setup when the base setup has failed.
    ASSERT_NO_FATAL_FAILURE(ContentCacheTest::SetUp());
    LessonDataManager::forTest_reset();
    ASSERT_NO_FATAL_FAILURE(initCache());
    RD::addIgnoreFileModifiledList(R"(\bcontents_\w\w\b)");
    RD::ignore404 = true;  // as shipped
    LessonDataManager::setSceneChangeErrorDialog([this](const std::string& place, auto onChoice) {
      dialogs.push_back(place);
      choose = std::move(onChoice);
    });
  }

  void TearDown() override {
    // Goes before the base teardown because the installed dialog captures this fixture.
    LessonDataManager::forTest_reset();
    ContentCacheTest::TearDown();
  }

  // Prepares and waits for the answer or for the dialog.
  std::optional<bool> prepare(const std::string& id = kId) {
    // The answer lives on the heap because the callback can outlast this call: when the dialog
    // appears first, prepare() returns nullopt, and the answer arrives during a later choice(). An
    // answer given within the call itself counts as a failure.
    auto answer = std::make_shared<std::optional<bool>>();
    const auto shown = dialogs.size();
    LessonDataManager::prepareLessonData(id, [answer](bool goOn) { *answer = goOn; });
    EXPECT_FALSE(answer->has_value()) << "answered within the call";
    pump([&] { return answer->has_value() || dialogs.size() > shown; });
    lastAnswer = answer;
    return *answer;
  }
  std::optional<bool> choice(const char* what) {
    // Needs a dialog that is still waiting. The callback is moved out before it is called, since a
    // retry that fails again opens a new dialog and stores a new callback in choose. The result is
    // nullopt in that case.
    auto c = std::move(choose);
    const auto shown = dialogs.size();
    c(what);
    pump([&] { return lastAnswer->has_value() || dialogs.size() > shown; });
    return *lastAnswer;
  }
  fs::path cacheFile(const std::string& p = kPath) const { return RD::cacheFolder() / p; }

  std::vector<std::string> dialogs;
  std::function<void(const std::string&)> choose;
  std::shared_ptr<std::optional<bool>> lastAnswer;
};

}  // namespace

TEST_F(LessonDataManagerTest, CachedDocumentNeedsNoDownloadAndEveryGetIsANewCopy) {
  // The file is put straight into the cache, so a request to the server would show up in the hit
  // count.
  ASSERT_TRUE(platform::writeFileAtomically(cacheFile(), kDoc));
  EXPECT_EQ(prepare(), true);
  EXPECT_EQ(server->hitCount(kPath), 0u);
  auto a = LessonDataManager::getLessonData(kId);
  auto b = LessonDataManager::getLessonData(kId);
  // Changes the first copy in place. The copy taken earlier and the one taken afterwards must both
  // still read 1, so neither shares data with it.
  a["lessonData"]["parts"].arr()[0].set("partNo", 9);
  EXPECT_EQ(std::as_const(b)["lessonData"]["parts"][0]["partNo"].asNumber(), 1);
  const auto c = LessonDataManager::getLessonData(kId);
  EXPECT_EQ(c["lessonData"]["parts"][0]["partNo"].asNumber(), 1);
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(LessonDataManagerTest, MissingDocumentIsDownloadedAndAGetWithoutPrepareFindsTheCache) {
  server->writeFile(kPath, kDoc);
  EXPECT_EQ(prepare(), true);
  EXPECT_EQ(server->hitCount(kPath), 1u);
  EXPECT_EQ(LessonDataManager::getLessonData(kId)["lessonMeta"]["lessonId"].asString(), kId);

  // This document was never prepared; it is merely present in the cache. The short id R201600AC
  // carries no lesson number and maps to lesson_00.
  const char* other = "contents_AC/201600/rookie/lesson_00/data.json";
  ASSERT_TRUE(platform::writeFileAtomically(cacheFile(other), R"({"lessonMeta": {"testId": "R201600AC"}})"));
  EXPECT_EQ(LessonDataManager::getLessonData("R201600AC")["lessonMeta"]["testId"].asString(), "R201600AC");
}

TEST_F(LessonDataManagerTest, NotFoundOnTheServerGoesToTheDialogNotIntoTheScene) {
  for (bool shipped : {true, false}) {
    SCOPED_TRACE(shipped ? "404 answered with no file" : "404 reported as a failure");
    // With the flag on, a 404 counts as a finished download that left no file; with it off, as a
    // failed one. Both must end at the dialog, since a scene without its document could not run.
    RD::ignore404 = shipped;
    // Cleared for the second pass, which expects exactly one entry again.
    dialogs.clear();
    EXPECT_EQ(prepare(), std::nullopt);
    EXPECT_EQ(dialogs, (std::vector<std::string>{kId}));
    EXPECT_EQ(choice(LessonDataManager::SCENECHANGE_ABORT), false);
    try {
      LessonDataManager::getLessonData(kId);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string(kId) + "に該当するレッスンデータはありません");
    }
  }
}

TEST_F(LessonDataManagerTest, FailedDownloadRetriesTheWholePreparationOrAborts) {
  server->writeFile(kPath, kDoc);
  // Scripts a single failure: the first request gets the server error and the retry gets the
  // document, which makes two hits.
  server->script(kPath, {Fault::ServerError, {}, 1});
  EXPECT_EQ(prepare(), std::nullopt);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(choice(LessonDataManager::SCENECHANGE_RETRY), true);
  EXPECT_EQ(server->hitCount(kPath), 2u);
  const auto doc = LessonDataManager::getLessonData(kId);
  EXPECT_EQ(doc["lessonData"]["parts"][0]["partNo"].asNumber(), 1);

  // Without a dialog installed the change is abandoned.
  LessonDataManager::setSceneChangeErrorDialog(nullptr);
  // With no dialog to ask, the failure must come back as a plain false; otherwise the caller would
  // wait for an answer for ever.
  server->script("contents_LR/201604/rookie/lesson_04/data.json", {Fault::ServerError, {}, 0});
  EXPECT_EQ(prepare("R201604LRLA04"), false);
}

TEST_F(LessonDataManagerTest, CorruptDocumentIsRemovedSoThatARetryDownloadsItAgain) {
  server->writeFile(kPath, R"({"lessonMeta": {"lesso)");
  EXPECT_EQ(prepare(), std::nullopt);
  ASSERT_EQ(dialogs.size(), 1u);
  // If the broken file stayed, the retry would find it in the cache and fail again without asking
  // the server.
  EXPECT_FALSE(fs::exists(cacheFile()));
  server->writeFile(kPath, kDoc);
  EXPECT_EQ(choice(LessonDataManager::SCENECHANGE_RETRY), true);
  EXPECT_EQ(server->hitCount(kPath), 2u);

  // A copy that breaks after preparation: the get reports it, forgets it and removes it.
  ASSERT_TRUE(platform::writeFileAtomically(cacheFile(), "not json"));
  try {
    LessonDataManager::getLessonData(kId);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // rfind with start 0 compares equal to 0 just when the text begins with the prefix. What
    // follows the bracket is left open, and is printed if the check fails.
    EXPECT_EQ(std::string(e.what()).rfind(std::string(kId) + " の学習データJSONファイル読み込み時のエラーです(", 0), 0u)
        << e.what();
  }
  EXPECT_FALSE(fs::exists(cacheFile()));
  // The first get removed the file and forgot the lesson, so a second one has nothing to read. The
  // next prepare() has to download, which is the third hit.
  EXPECT_THROW(LessonDataManager::getLessonData(kId), std::runtime_error);
  EXPECT_EQ(prepare(), true);
  EXPECT_EQ(server->hitCount(kPath), 3u);
}

TEST_F(LessonDataManagerTest, IdsThatDoNotParseRaiseAndNeverReachTheCache) {
  // A bad id throws straight from the call and does not go through the callback or the dialog. An
  // unknown type code such as ZZ raises LessonID::Error, while text without the shape of an id
  // gets the service's own message.
  EXPECT_THROW(LessonDataManager::prepareLessonData("R201604LRZZ03", [](bool) {}), lexoria::LessonID::Error);
  try {
    LessonDataManager::prepareLessonData("../../x", [](bool) {});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "[LessonDataManager] cannot parse the lessonId to path:../../x");
  }
  EXPECT_THROW(LessonDataManager::getLessonData("x201604LRLA03"), lexoria::LessonID::Error);
  EXPECT_TRUE(server->hits().empty());
}

TEST_F(LessonDataManagerTest, DeletingALessonCacheTouchesOnlyThatLessonsFolder) {
  const fs::path cache = RD::cacheFolder();
  // Neighbours at several distances from the target: another lesson of the same level, a common
  // file, another lesson kind and a file outside the lesson folders.
  for (const char* p : {kPath, "contents_LR/201604/rookie/lesson_04/data.json", "contents_LR/common/a.png",
                        "contents_AC/201600/rookie/lesson_00/data.json", "metadata/keep.txt"})
    ASSERT_TRUE(platform::writeFileAtomically(cache / p, "{}"));
  // Prepares the lesson so that the deletion has a remembered entry to drop as well as a folder.
  ASSERT_EQ(prepare(), true);

  // Near misses of a valid id: empty, too short, with path separators, in the wrong case, with an
  // unknown type code or with a trailing space. A loose match could resolve to a parent folder and
  // delete far more than one lesson.
  for (const char* bad : {"", "R201604LRLA0", "R201604LRLA0/", "../../../../a", "r201604LRLA03", "R201604LRZZ03",
                          "R20160/LRLA03", "R201604LRLA03 "}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(LessonDataManager::deleteLessonCache(bad));
  }
  EXPECT_TRUE(fs::exists(cacheFile()));

  EXPECT_TRUE(LessonDataManager::deleteLessonCache(kId));
  EXPECT_FALSE(fs::exists(cache / "contents_LR/201604/rookie/lesson_03"));
  EXPECT_TRUE(fs::exists(cache / "contents_LR/201604/rookie/lesson_04/data.json"));
  EXPECT_TRUE(fs::exists(cache / "contents_LR/common/a.png"));
  EXPECT_TRUE(fs::exists(cache / "metadata/keep.txt"));
  EXPECT_THROW(LessonDataManager::getLessonData(kId), std::runtime_error);  // forgotten with the folder
  // A folder that does not exist counts as success; false is kept for ids and paths that are
  // refused.
  EXPECT_TRUE(LessonDataManager::deleteLessonCache(kId));                  // already gone
  EXPECT_TRUE(LessonDataManager::deleteLessonCache("R201600AC"));
  EXPECT_FALSE(fs::exists(cache / "contents_AC/201600/rookie/lesson_00"));

  // A link planted in place of the lesson folder is not followed out of the cache.
  const fs::path outside = root / "outside";
  fs::create_directories(outside / "lesson_05");
  ASSERT_TRUE(platform::writeFileAtomically(outside / "lesson_05/precious.txt", "x"));
  // The link replaces the parent folder and not the lesson folder itself, so lesson_05 looks like
  // an ordinary folder inside the cache although it resolves to outside/lesson_05. The real folder
  // has to go first, because a link cannot be created over it.
  fs::remove_all(cache / "contents_LR/201604/rookie");
  fs::create_directory_symlink(outside, cache / "contents_LR/201604/rookie");
  EXPECT_FALSE(LessonDataManager::deleteLessonCache("R201604LRLA05"));
  EXPECT_TRUE(fs::exists(outside / "lesson_05/precious.txt"));
}

TEST_F(LessonDataManagerTest, LessonPreDownloadFetchesTheDocumentAndThePlayersMedia) {
  // "%/" stands for the lesson's own folder and "%%/" for the common folder of its kind, so the
  // two media resolve to lesson_03/p1.mp3 and contents_LR/common/bg.png. The question's sound
  // climbs out of the cache with "..".
  server->writeFile(kPath, R"({"lessonMeta": {"lessonId": "R201604LRLA03",
      "lessonDataPlayerClass": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerListening"},
      "lessonData": {"parts": [{"part": {"soundFile": "%/p1.mp3", "imageFile": "%%/bg.png"},
                                "questions": [{"question": {"soundFile": "%/../../../../../escape.mp3"}}]}]}})");
  server->writeFile("contents_LR/201604/rookie/lesson_03/p1.mp3", "ID3");
  server->writeFile("contents_LR/common/bg.png", "PNG");
  // The downloader learns how to read a lesson through these hooks, so they must be in place
  // before the download starts.
  lexoria::ResourceDownloader::LessonHooks hooks;
  lexoria::fillLessonHooks(hooks);
  RD::setLessonHooks(hooks);
  bool done = false;
  RD::downloadLessonDataAndAssets(platform::Array{kId}, [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  EXPECT_TRUE(fs::exists(cacheFile()));
  EXPECT_TRUE(fs::exists(cacheFile("contents_LR/201604/rookie/lesson_03/p1.mp3")));
  EXPECT_TRUE(fs::exists(cacheFile("contents_LR/common/bg.png")));
  // Three requests: the document, the recording and the picture.
  EXPECT_EQ(server->hits().size(), 3u);  // the refused path is never requested
}
