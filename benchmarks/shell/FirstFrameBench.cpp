// Start-up to the first presented frame, as processes: the application (first-frame probe,
// linked like lexoria-qv) against a minimal SDL2 program, alternating, each started anew, from
// the spawn to the moment each says its first frame was presented.
//   BM_FirstFrame/0  the accelerated renderer (SDL's offscreen driver unless SDL_VIDEODRIVER
//                    names another; both fall back to software where it has none)
//   BM_FirstFrame/1  the software renderer
//   BM_LoginFirstFrame/0, /1  the same to the first frame that shows the login scene, after the
//                    loading, the network check and the 2-second hidden-button window that the
//                    start-up waits through; beyond_window_ms is what the start-up costs
//                    besides that window (the anchor's first frame included)
// The counters give both medians and their ratio.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from spawning the program to its first presented frame (the "first_frame_ns="
// line it prints then, on the same clock); negative when it failed.
double run(const std::string& path, bool software, bool login = false) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  std::string flag = "software", loginFlag = "login";
  if (software) argv.push_back(flag.data());
  if (login) argv.push_back(loginFlag.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const long long t0 = monotonicNs();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; spawned && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  if (!spawned) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const auto at = text.find("first_frame_ns=");
  if (at == std::string::npos) return -1;
  const long long shown = std::atoll(text.c_str() + at + 15);
  return static_cast<double>(shown - t0) / 1e6;
}

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The hidden button's window that the start-up waits through before the login scene.
constexpr double kTapWindowMs = 2000;

void measure(benchmark::State& state, bool login) {
  // The probe's package folder beside it, named as it stands: the sample content's folders are
  // found relative to it, not to where its link points.
  const std::string probe = LEXORIA_FIRST_FRAME_PROBE;
  setenv("LEXORIA_PACKAGE_DIR", (probe.substr(0, probe.rfind('/')) + "/app").c_str(), 1);
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!asked || std::string(asked) == "dummy") setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const bool software = state.range(0) != 0;
  std::vector<double> app, minimal;
  for (auto _ : state) {
    double a = run(LEXORIA_FIRST_FRAME_PROBE, software, login), m = run(LEXORIA_FIRST_FRAME_MINIMAL, software);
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
  if (login) {
    state.counters["beyond_window_ms"] = a - kTapWindowMs;
    state.counters["beyond_window_ratio"] = m > 0 ? (a - kTapWindowMs) / m : 0;
  }
}

void BM_FirstFrame(benchmark::State& state) { measure(state, false); }
void BM_LoginFirstFrame(benchmark::State& state) { measure(state, true); }
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_LoginFirstFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
