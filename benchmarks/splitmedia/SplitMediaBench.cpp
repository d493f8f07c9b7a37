// A 30 s 1280 by 720 movie decoded and drawn on the overlay at 60 frames a second (our CPU per
// frame beside FFmpeg's own decode time, and frames over the 16.7 ms budget), and the split
// loader with 40 pictures of 1024 by 1024 (time to 1 and the longest frame while it runs).
// Fixtures are made with the ffmpeg command in a temporary folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

#include "content/manager/ResourcesSplitAssetManager.h"
#include "content/overlay/NativeMoviePlayer.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/display/Engine.h"
#include "platform/storage/Files.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Owns the temporary folder and what ffmpeg writes there: the constructor runs both commands, and
// the destructor deletes the folder with its contents.
struct Fixtures {
  fs::path root;
  bool ok = false;
  Fixtures() {
    root = *platform::createTempDirectory(fs::temp_directory_path(), "lexoria-splitmedia-bench");
    std::string r = root.string();
    // 25 pictures a second for 30 s makes 750 pictures, the number the decode time is divided by
    // in BM_MovieOnOverlay. Change the rate or the length and that divisor must follow.
    std::string movie = "ffmpeg -v error -y -f lavfi -i testsrc=size=1280x720:rate=25 -f lavfi -i "
                        "sine=frequency=440:sample_rate=44100 -t 30 -c:v flv -q:v 5 -c:a libmp3lame -b:a 64k " +
                        r + "/movie.flv";
    // ffmpeg numbers the files from 1, giving p01.png to p40.png, the names the split loader
    // benchmark builds again.
    std::string pictures = "ffmpeg -v error -y -f lavfi -i testsrc=size=1024x1024:rate=1 -frames:v 40 " + r + "/p%02d.png";
    // If the movie fails the pictures are not tried, and both benchmarks skip with an error when
    // ok is false.
    ok = std::system(movie.c_str()) == 0 && std::system(pictures.c_str()) == 0;
  }
  ~Fixtures() { platform::deleteRecursively(root); }
};

Fixtures& fixtures() {
  // Shared by both benchmarks, so ffmpeg makes the files once, on the first call. They stay until
  // the program exits.
  static Fixtures f;
  return f;
}

// FFmpeg's own decode of the movie's pictures, in CPU seconds ("utime" of -benchmark).
double ffmpegDecodeSeconds(const std::string& file) {
  // ffmpeg prints its timings on stderr, while popen reads stdout, hence the redirection. Sound is
  // left out and the decoded pictures go to the null output.
  std::string cmd = "ffmpeg -hide_banner -nostats -benchmark -i " + file + " -an -f null - 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char line[512];
  double utime = -1;
  while (std::fgets(line, sizeof line, p)) {
    // Skips the 6 characters of the label, and atof stops at the unit: "utime=2.250s" gives 2.25.
    // With no such line the result stays -1.
    if (const char* u = std::strstr(line, "utime=")) utime = std::atof(u + 6);
  }
  pclose(p);
  return utime;
}

void BM_MovieOnOverlay(benchmark::State& state) {
  auto& f = fixtures();
  if (!f.ok) {
    state.SkipWithError("ffmpeg could not make the fixtures");
    return;
  }
  auto clock = platform::useManualClock(0);
  auto engine = platform::Engine::createHeadless(2208, 1242, 2208, 1242);
  // No device is opened, so the loop below pulls the sound itself, in step with the frames.
  platform::SoundMixer mixer{{.openDevice = false}};
  lexoria::NativeMoviePlayer::setMixer(&mixer);
  const std::string file = (f.root / "movie.flv").string();
  double worst = 0, total = 0;
  int frames = 0, overBudget = 0;
  std::uint64_t pictures = 0;
  for (auto _ : state) {
    auto player = lexoria::NativeMoviePlayer::create("file://" + file, true);
    player->setWidth(1280);
    player->setHeight(720);
    // Centres the movie on the stage: (2208 - 1280) / 2 is 464 and (1242 - 720) / 2 is 261.
    player->setPosition(464, 261);
    bool finished = false;
    engine->stage().addChild(player);
    player->stream()->addEventListener(platform::VideoStream::PLAY_COMPLETE, [&](platform::Event&) { finished = true; });
    // One 60 Hz frame of 44100 Hz sound is 735 sample frames, with two floats each for stereo.
    std::vector<float> sound(2 * 735);
    // 1920 steps cover 32 s, two more than the movie lasts, so the loop ends even if the
    // completion event doesn't come.
    for (int i = 0; i < 60 * 32 && !finished; ++i) {
      auto t0 = Clock::now();
      engine->step(1.0 / 60);
      mixer.renderFrames(sound.data(), 735);  // what the device pulls in one frame
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      worst = std::max(worst, ms);
      total += ms;
      ++frames;
      if (ms > 1000.0 / 60) ++overBudget;
    }
    pictures = player->stream()->framesShown();
    player->removeFromParent(true);
  }
  // The mixer is a local of this function, so the player class must let go of its pointer before
  // the function returns.
  lexoria::NativeMoviePlayer::setMixer(nullptr);
  platform::setMonotonicClock(nullptr);
  // Run after the measured loop, so that ffmpeg doesn't compete with the frames for the processor.
  double ffmpeg = ffmpegDecodeSeconds(file);
  state.counters["ourMsPerFrame"] = total / std::max(frames, 1);
  state.counters["worstFrameMs"] = worst;
  // Seconds to milliseconds over 750 pictures: 2.25 s gives 3 ms a picture. A failed measurement
  // is reported as -1.
  state.counters["ffmpegDecodeMsPerPicture"] = ffmpeg >= 0 ? ffmpeg * 1000 / 750 : -1;
  state.counters["picturesShown"] = static_cast<double>(pictures);
  state.counters["framesOverBudget"] = overBudget;
}
BENCHMARK(BM_MovieOnOverlay)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SplitLoaderFortyPictures(benchmark::State& state) {
  auto& f = fixtures();
  if (!f.ok) {
    state.SkipWithError("ffmpeg could not make the fixtures");
    return;
  }
  auto engine = platform::Engine::createHeadless(552, 310, 2208, 1242);
  double longest = 0, toOne = 0;
  for (auto _ : state) {
    auto loader = lexoria::ResourcesSplitAssetManager::create();
    loader->verbose = false;
    for (int i = 1; i <= 40; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%02d.png", i);
      loader->enqueue(platform::Value("file://" + (f.root / name).string()));
    }
    bool complete = false;
    auto start = Clock::now();
    // Each progress call overwrites the flag, and only a value of exactly 1.0 ends the loop below.
    loader->loadQueue([&](double p) { complete = p == 1.0; });
    platform::RunLoop& loop = platform::RunLoop::main();
    while (!complete) {
      auto t0 = Clock::now();
      // Steps in real time, unlike the movie benchmark with its manual clock, since the elapsed
      // loading time is itself a result here.
      loop.stepRealTime();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // Counts from just before loadQueue, so filling the queue is left out.
    toOne = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    loader->purge();
  }
  state.counters["timeToOneMs"] = toOne;
  state.counters["longestFrameMs"] = longest;
}
BENCHMARK(BM_SplitLoaderFortyPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines the program's main, which runs the benchmarks registered in every file linked with it. A
// second one in another file would clash at link time.
BENCHMARK_MAIN();
