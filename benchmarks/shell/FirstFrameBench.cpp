// Start-up to the first presented frame, as processes: the application (first-frame probe,
// linked like lexoria-qv) against a minimal SDL2 program, alternating, each started anew.
//   BM_FirstFrame/0  the accelerated renderer (SDL's offscreen driver unless SDL_VIDEODRIVER
//                    names another; both fall back to software where it has none)
//   BM_FirstFrame/1  the software renderer
// The counters give both medians and their ratio.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from spawning the program to its exit; negative when it failed.
double run(const std::string& path, bool software) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  std::string flag = "software";
  if (software) argv.push_back(flag.data());
  argv.push_back(nullptr);
  auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_FirstFrame(benchmark::State& state) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!asked || std::string(asked) == "dummy") setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const bool software = state.range(0) != 0;
  std::vector<double> app, minimal;
  for (auto _ : state) {
    double a = run(LEXORIA_FIRST_FRAME_PROBE, software), m = run(LEXORIA_FIRST_FRAME_MINIMAL, software);
    if (a < 0 || m < 0) {
      state.SkipWithError("a program did not draw its first frame (no video driver?)");
      return;
    }
    app.push_back(a);
    minimal.push_back(m);
    state.SetIterationTime(a / 1000);
  }
  double a = median(app), m = median(minimal);
  state.counters["app_ms"] = a;
  state.counters["minimal_sdl2_ms"] = m;
  state.counters["ratio"] = m > 0 ? a / m : 0;
}
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
