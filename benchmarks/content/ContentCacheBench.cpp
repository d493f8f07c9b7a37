// File-list parse plus freshness test of every entry, and the cost of resolving cached paths
// (the call itself; the 1 ms answer timer is drained outside the timed part).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/FileModifiedList.h"
#include "content/ResourceDownloader.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace fs = std::filesystem;
using lexoria::FileModifiedList;
using lexoria::ResourceDownloader;

namespace {

// The number i is part of the file name, so different i give different paths, while the folders
// repeat. For i = 27: letters B and B (27 % 26 and 27 / 26 are both 1), month 04, giving
// "contents_BB/201604/intermediate1/lesson_27/images/picture_00027.png".
std::string contentPath(int i, const char* folder = "contents_") {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s%c%c/2016%02d/intermediate1/lesson_%02d/images/picture_%05d.png", folder,
                'A' + i % 26, 'A' + (i / 26) % 26, 1 + i % 12, i % 40, i);
  return buf;
}

std::string fileListText(int n) {
  std::string out = "{";
  for (int i = 0; i < n; ++i) {
    if (i) out += ",\n";
    out += "\"" + contentPath(i) + "\": " + std::to_string(1460000000 + i);
  }
  return out + "}";
}

// Declared ahead of the work that uses its paths, so that its destructor runs last; that points
// the platform's folders away from the tree before deleting it.
struct Folder {
  fs::path root;
  Folder() {
    root = *platform::createTempDirectory(fs::temp_directory_path(), "lexoria-content-bench");
    fs::create_directories(root / "package");
    platform::useFoldersUnder(root, root / "package");
  }
  ~Folder() {
    platform::resetFolders();
    platform::deleteRecursively(root);
  }
};

void BM_FileListParseAndFreshness(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Folder folder;
  const fs::path file = folder.root / "filelist.json";
  platform::writeFileAtomically(file, fileListText(n));
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) paths.push_back(contentPath(i));
  for (auto _ : state) {
    // The read is inside the timed loop, so the result covers disk read, parse and lookups
    // together.
    auto bytes = platform::readFileBytes(file);
    auto list = FileModifiedList::parse(*bytes);
    int outdated = 0;
    // The time passed is 1000 times the number listed for entry 5000, so with 20000 entries 5000
    // lie below it and 14999 above.
    for (const auto& p : paths) outdated += list->isOutdated(p, 1460000000.0 * 1000 + 5000 * 1000.0);
    benchmark::DoNotOptimize(outdated);
  }
  state.SetLabel(std::to_string(fs::file_size(file) / 1024) + " KiB");
}
BENCHMARK(BM_FileListParseAndFreshness)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ResolveCachedPath(benchmark::State& state) {
  const int n = 1000;
  Folder folder;
  auto clock = platform::useManualClock();
  // The library may call this function several times while it settles the iteration count, and the
  // downloader's state is static, so each call starts from a reset.
  ResourceDownloader::forTest_reset();
  // A file:// content root: the initial file-list fetch needs no server.
  fs::create_directories(folder.root / "server/metadata");
  std::string list = "{";
  for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + "\"" + contentPath(i, "shared_") + "\":0";
  platform::writeFileAtomically(folder.root / "server/metadata/filelist.json", list + "}");
  bool ready = false;
  ResourceDownloader::init("lexoria-qv", platform::fileUrlFromPath(folder.root / "server") + "/",
                           "metadata/filelist.json", 4, [&] { ready = true; });
  ResourceDownloader::addURLReplacement(R"(\.atf$)", "-rgb.atf");
  // Matches "contents_AA" up to the slash but not "shared_AA", the prefix used here.
  ResourceDownloader::addIgnoreFileModifiledList(R"(\bcontents_\w\w\b)");
  auto& loop = platform::RunLoop::main();
  // Stops as soon as the callback sets ready, and after 10000 steps at the latest.
  for (int i = 0; i < 10000 && !ready; ++i) loop.step(0.002);
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) {
    // Outside the lesson folders, so that the freshness test runs for every path.
    paths.push_back(contentPath(i, "shared_"));
    platform::writeFileAtomically(ResourceDownloader::cacheFolder() / paths.back(), "x");
  }
  int answered = 0;
  auto onFound = [&](const std::shared_ptr<lexoria::LocalFile>& f) { answered += f ? 1 : 0; };
  for (auto _ : state) {
    // Without this the count would still be n from the last iteration, the drain would end at once
    // and pending answers would run into the next timed part.
    answered = 0;
    // The standard clock, since the platform's own is manual during this run.
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& p : paths) ResourceDownloader::resolvePath(p, onFound);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    while (answered < n) loop.step(0.002);
  }
  // Inverting the rate gives seconds per path: an iteration of 2 ms over 1000 paths shows as 2 us.
  state.counters["per_path"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The floor: one stat of each cached file, which the freshness test cannot do without.
  std::vector<std::string> files;
  // Joined beforehand so that building strings stays out of the stat timing.
  for (const auto& p : paths) files.push_back((ResourceDownloader::cacheFolder() / p).string());
  auto t0 = std::chrono::steady_clock::now();
  const int rounds = 50;
  for (int r = 0; r < rounds; ++r)
    for (const auto& f : files) {
      struct stat sb;
      benchmark::DoNotOptimize(::stat(f.c_str(), &sb));
    }
  double statSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Seconds per call over 50 * 1000 calls, the same unit as per_path, so the two compare directly.
  state.counters["stat_alone"] = statSeconds / (rounds * n);
  // Runs while the folder still exists; its destructor deletes the tree on return.
  ResourceDownloader::forTest_reset();
  platform::setMonotonicClock(nullptr);
}
BENCHMARK(BM_ResolveCachedPath)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
