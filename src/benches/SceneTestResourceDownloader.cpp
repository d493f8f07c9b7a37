/*
 * Takes the resource downloader through thirteen groups of checks, from initialisation to the
 * final summary. run collects the groups as steps, and serialExecute runs them one after another;
 * each step calls next when its last callback is done. The order is part of the test: the first
 * group sets up the file list and empties the cache, and later groups count on the files that
 * earlier ones did or did not fetch. The test log and the download count are shared by the steps.
 */
#include "benches/SceneTestResourceDownloader.h"

#include "WyPlatform/Test.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "config/Preference.h"
#include "content/ResourceDownloader.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/Folders.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using RD = ResourceDownloader;

namespace {

using Step = std::function<void(std::function<void()>)>;

// Stays unchanged through the run, so the checks can still ask for the original paths after a copy
// has been resolved.
const Value& resourceList1() {
  static const Value list = Value::array({"test_resources/images/writing0.atf", "test_resources/images/writing0.xml"});
  return list;
}

// Two entries with three paths in all: the first pairs a texture with its xml, the second has a
// texture alone.
const Value& assetList1() {
  static const Value list = [] {
    auto entry = [](Array resources) {
      return Value::object({{"scaleFactor", 1}, {"useMipMaps", true}, {"resources", Value::array(std::move(resources))}});
    };
    return Value::array({entry({"test_resources/images/phonics0.atf", "test_resources/images/phonics0.xml"}),
                         entry({"test_resources/images/speaking0.atf"})});
  }();
  return list;
}

// Each resolution works on its own copy: the cache replaces the paths of the list it is given.
std::shared_ptr<Value> copyOf(const Value& v) { return std::make_shared<Value>(v); }

bool cacheFileExists(const std::string& path) { return RD::getCacheFile(path)->exists(); }

}  // namespace

void SceneTestResourceDownloader::registerClass() { registerBench<SceneTestResourceDownloader>(NAME); }

void SceneTestResourceDownloader::enterScene(Event& e) {
  SceneTest::enterScene(e);
  showTestLog();
  run();
}

// Returns before the checks are over, as the steps continue in callbacks. What they need is
// therefore captured by value: the log through a shared pointer, the settings as local copies.
// onEnd may be empty.
void SceneTestResourceDownloader::run(std::function<void(const Test&)> onEnd) {
  auto t = std::make_shared<Test>(RECORDER_NAME);
  Preference& p = Preference::current();
  const std::string appId = p.applicationId(), base = p.contentsServerUrlBase(), list = p.contentsServerFileListPath();
  const int maxConn = p.contentsServerMaxConnection();
  const bool verbose = p.debug() && p.debugResourceDownloaderVerbose();
  // On the heap because each closure holds its own copy of what it captures; through the pointer,
  // the number stored by a step is the one its later callback compares with.
  auto count = std::make_shared<std::uint64_t>(0);
  std::vector<Step> groups;

  // 1. Initialisation: a file list that does not exist still calls back; then the real one.
  groups.push_back([=, this](std::function<void()> next) {
    // The prefix turns a list path such as "a.json" into "__a.json". The real initialisation is
    // nested in the callback of this one, so the real list is the one in force for the later
    // groups.
    RD::init(appId, base, "__" + list, maxConn, whileShown([=, this] {
      RD::init(appId, base, list, maxConn, whileShown([=, this] {
        t->ok(Value(cacheFileExists(list)), "filelist file exists.");
        // Must come before the checks below: copies left by an earlier run would make the "not
        // cached" checks fail. It also removes the file list, which group 10 relies on.
        RD::clearCaches();
        t->ok(Value(!cacheFileExists(FILE1)), "file1 in cache removed.");
        t->ok(Value(!RD::getInAppFile(FILE1)->exists()), "file1 is not inApp.");
        t->ok(Value(!RD::isCached(FILE1)), "file1 is not cached");
        RD::resolvePath(FILE1, whileShown([=, this](const std::shared_ptr<LocalFile>& f) {
          t->ok(Value(f != nullptr), "resolve file1 succeeded.");
          t->ok(Value(cacheFileExists(FILE1)), "cache file 1 downloaded.");
          // A failed resolution gives an empty path, which is reported as a mismatch instead of
          // dereferencing null.
          t->eq(Value(f ? f->nativePath() : std::string()), Value(RD::getCacheFile(FILE1)->nativePath()),
                "resolved file is in cache dir.");
          t->ok(Value(RD::isCached(FILE1)), "file1 url is now cached");
          next();
        }));
      }), verbose);
    }), verbose);
  });
  // 2. A package file without a cache copy.
  groups.push_back([=, this](std::function<void()> next) {
    // These two checks set the scene: with no cache copy and a package copy present, the resolved
    // path can be compared with the package path.
    t->ok(Value(!cacheFileExists(FILE2)), "file2 in not cache");
    t->ok(Value(RD::getInAppFile(FILE2)->exists()), "file2 is inApp");
    RD::resolvePath(FILE2, whileShown([=, this](const std::shared_ptr<LocalFile>& f) {
      t->ok(Value(f != nullptr), "resolve file2 succeeded");
      t->eq(Value(f ? f->nativePath() : std::string()), Value(RD::getInAppFile(FILE2)->nativePath()),
            "resolved file is in app dir.");
      next();
    }));
  });
  // 3. A file that is nowhere.
  groups.push_back([=, this](std::function<void()> next) {
    t->ok(Value(!cacheFileExists(FILE3)), "file3 is not exists(cache)");
    t->ok(Value(!RD::getInAppFile(FILE3)->exists()), "file3 is not exists(inApp)");
    // Failure arrives as a null file through the same callback, so the sequence goes on from here
    // too.
    RD::resolvePath(FILE3, whileShown([=, this](const std::shared_ptr<LocalFile>& f) {
      t->ok(Value(f == nullptr), "resolve file3 failed.");
      next();
    }));
  });
  // 4. A resource list, then loaded as an asset group.
  groups.push_back([=, this](std::function<void()> next) {
    for (const Value& path : resourceList1().arr()) t->ok(Value(!RD::isCached(path.asString())), "path in asset1 is not cached.");
    // Resolving rewrites the paths in this copy, and loadAsset then reads the rewritten list. The
    // callbacks share ownership of the copy, which keeps it alive until loading starts.
    auto copy = copyOf(resourceList1());
    RD::resolveResources(copy, whileShown([=, this] {
      for (const Value& path : resourceList1().arr()) t->ok(Value(RD::isCached(path.asString())), "path in asset1 is cached.");
      SpriteManager::loadAsset("test 4", *copy, 2, Value(true), whileShown([=, this] {
        t->diag(Value("loadAsset completed."));
        next();
      }));
    }));
  });
  // 5. An asset list, then loaded as an asset group.
  groups.push_back([=, this](std::function<void()> next) {
    for (const Value& entry : assetList1().arr())
      for (const Value& path : entry["resources"].arr())
        t->ok(Value(!RD::isCached(path.asString())), "path in assetsList1 is not cached.");
    // As in group 4, the copy receives the resolved paths while assetList1 keeps the ones that
    // isCached is asked about.
    auto copy = copyOf(assetList1());
    RD::resolveAssetsList(copy, whileShown([=, this] {
      for (const Value& entry : assetList1().arr())
        for (const Value& path : entry["resources"].arr())
          t->ok(Value(RD::isCached(path.asString())), "path in assetsList1 is cached.");
      SpriteManager::loadAssetsList("test 5", *copy, whileShown([=, this] {
        t->diag(Value("loadAssetsList completed."));
        next();
      }));
    }));
  });
  // 6. A listed time older than the cached copies downloads nothing.
  groups.push_back([=, this](std::function<void()> next) {
    *count = RD::forDebug_downloadCount();
    // Time 0 is older than the copies group 4 left in the cache, so the count must be the same
    // before and after.
    for (const Value& path : resourceList1().arr()) RD::forDebug_UpdatePath(path.asString(), 0);
    RD::resolveResources(copyOf(resourceList1()), whileShown([=, this] {
      t->eq(Value(static_cast<double>(RD::forDebug_downloadCount())), Value(static_cast<double>(*count)),
            "nothing downloaded when cache exists.");
      next();
    }));
  });
  // 7. A newer listed time downloads that file once.
  groups.push_back([=, this](std::function<void()> next) {
    *count = RD::forDebug_downloadCount();
    // Only the first of the two paths is marked as updated; the other keeps the time 0 from group
    // 6. A count of 5 must therefore become 6, not 7.
    RD::forDebug_UpdatePath(resourceList1()[0].asString());
    RD::resolveResources(copyOf(resourceList1()), whileShown([=, this] {
      t->eq(Value(static_cast<double>(RD::forDebug_downloadCount())), Value(static_cast<double>(*count + 1)),
            "one file downloaded because the file updated at the server.");
      next();
    }));
  });
  // 8. A lesson download that its error handler stops: the completion never comes.
  groups.push_back([=, this](std::function<void()> next) {
    // No earlier group may fetch these two files, or this check and the same one in group 9 would
    // fail.
    t->ok(Value(!RD::isCached(SCENE_FILE)), "file pointed in SceneContent is not cached");
    t->ok(Value(!RD::isCached(LESSON_FILE)), "file pointed in lessonData is not cached");
    // Shared by both outcomes: the completion callback records it as failed, the error handler as
    // passed.
    const std::string label = "downloadLessonDataAndAssets will aborted with 'lesson id not exists' error.";
    RD::downloadLessonDataAndAssets(
        Value::array({Value::classRef(SceneNames::ROLEPLAY), MISSING_LESSON, TEST_LESSON}), whileShown([=, this] {
          t->ok(Value(false), label);
          next();
        }),
        {}, [=, this](const std::string&) {
          // The handler has to return an answer, so it tests shown() itself. Once the bench is
          // left, it stops the download without recording a result or moving on.
          if (!shown()) return false;
          t->ok(Value(true), label);
          // Goes on once the stopped download has unwound.
          RunLoop::main().post(0, next);
          return false;
        });
  });
  // 9. The same download continued past the missing lesson.
  groups.push_back([=, this](std::function<void()> next) {
    // Repeated after group 8 to show that the stopped download left neither file in the cache.
    t->ok(Value(!RD::isCached(SCENE_FILE)), "file pointed in SceneContent is not cached");
    t->ok(Value(!RD::isCached(LESSON_FILE)), "file pointed in lessonData is not cached");
    RD::downloadLessonDataAndAssets(
        Value::array({Value::classRef(SceneNames::ROLEPLAY), TEST_LESSON}), whileShown([=, this] {
          t->ok(Value(true), "downloadLessonDataAndAssets have continued though 'lesson id not exists' error was throwed.");
          t->ok(Value(RD::isCached(SCENE_FILE)), "file pointed in SceneContent is now cached");
          t->ok(Value(RD::isCached(LESSON_FILE)), "file pointed in lessonData is now cached");
          next();
        }),
        {}, [](const std::string&) { return true; });
  });
  // 10. The file list, gone with the cache, is fetched again.
  groups.push_back([=, this](std::function<void()> next) {
    // The list went with the clearing in group 1, and nothing since then may have brought it back.
    t->ok(Value(!cacheFileExists(list)), "filelist.json is not exists.");
    RD::updateFileModifiedList(whileShown([=, this] {
      t->ok(Value(cacheFileExists(list)), "filelist.json is re-downloaded.");
      next();
    }));
  });
  // 11. A path of the ignore pattern keeps its copy unless the download is forced.
  groups.push_back([=, this](std::function<void()> next) {
    // Makes sure a copy is there to begin with. The count is read only afterwards, so a download
    // made by this first call is not included.
    RD::resolvePath(FILE4, whileShown([=, this](const std::shared_ptr<LocalFile>&) {
      *count = RD::forDebug_downloadCount();
      RD::forDebug_UpdatePath(FILE4);
      // Although the path was just marked as updated, the count must stand still: with 9 before,
      // it is 9 after this call and 10 after the forced one below.
      RD::resolvePath(FILE4, whileShown([=, this](const std::shared_ptr<LocalFile>&) {
        t->eq(Value(static_cast<double>(RD::forDebug_downloadCount())), Value(static_cast<double>(*count)),
              "nothing downloaded since path matches to ignoreFileModifiledList.");
        // The true at the end of this call forces the download, which is the only difference from
        // the call before it.
        RD::resolvePath(FILE4, whileShown([=, this](const std::shared_ptr<LocalFile>&) {
          t->eq(Value(static_cast<double>(RD::forDebug_downloadCount())), Value(static_cast<double>(*count + 1)),
                "a file downloaded with 'forceDownload'.");
          next();
        }), true);
      }));
    }));
  });
  // 12. Address requests for an existing and a missing file.
  groups.push_back([=, this](std::function<void()> next) {
    // Expects the address of the cache copy, which is there because group 11 fetched FILE4.
    RD::resolvePathToURLRequest(FILE4, whileShown([=, this](const std::optional<net::HttpRequest>& request) {
      t->eq(Value(request ? request->url : std::string()), Value(RD::getCacheFile(FILE4)->url()),
            "resolvePathToURLRequest with existing file.");
      RD::resolvePathToURLRequest(FILE3, whileShown([=, this](const std::optional<net::HttpRequest>& missing) {
        // An empty request is mapped to null, so the missing file can be compared as a plain
        // value.
        t->eq(missing ? Value(missing->url) : Value::null(), Value::null(), "resolvePathToURLRequest with no-existing file.");
        next();
      }));
    }));
  });
  // 13. Where the folders are, and the summary.
  groups.push_back([=](std::function<void()>) {
    t->diag(Value(RD::cacheFolder().string()), "cache path.");
    t->diag(Value(applicationDirectory().string()), "in app path.");
    t->finish();
    // Called after finish, so the receiver sees the complete results. This step ignores the next
    // it is given, which ends the sequence.
    if (onEnd) onEnd(*t);
  });
  t->serialExecute(std::move(groups));
}

}  // namespace lexoria
