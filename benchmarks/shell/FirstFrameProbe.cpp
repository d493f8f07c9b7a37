// The application's start-up to a first presented frame, then exit: the application class on
// the embedded default in a window (as lexoria-qv starts, its downloads checked for their kind
// as there), run by the application's own frame loop (paced as it paces, a frame per 1/60 s)
// until the engine has presented its first frame, or with "login" the first frame that shows
// the login scene (after the loading, the network check and the 2-second hidden-button window:
// the fade's first frame); it prints the monotonic clock's nanoseconds then (the start-up ends
// there, not at the exit after it). "software" selects the software renderer; "phases" prints
// when each start-up phase first shows and the frames run until then, on stderr. Linked like lexoria-qv, keeping every library
// it names, so at least the libraries lexoria-qv loads load before main.
#include <time.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "content/ResourceDownloader.h"
#include "home/SceneLogin.h"
#include "lexoria/Version.h"
#include "platform/core/RunLoop.h"
#include "platform/runtime/Runtime.h"
#include "shell/LexoriaQV.h"
#include "shell/SceneNames.h"

namespace {
long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
}  // namespace

int main(int argc, char** argv) {
  bool software = false, login = false, phases = false;
  for (int i = 1; i < argc; ++i) {
    software = software || std::strcmp(argv[i], "software") == 0;
    login = login || std::strcmp(argv[i], "login") == 0;
    phases = phases || std::strcmp(argv[i], "phases") == 0;
  }
  platform::Runtime::instance().setApplication("Lexoria QV", lexoria::kVersion);
  // As lexoria-qv: downloads and cached files are checked for their kind before they are used.
  lexoria::DownloadLimits limits;
  limits.checkKinds = true;
  lexoria::ResourceDownloader::setDownloadLimits(limits);
  lexoria::LXMainOptions options;
  options.window.title = "lexoria-qv";
  options.window.stageWidth = lexoria::ApplicationView::kLogicalWidth;
  options.window.stageHeight = lexoria::ApplicationView::kLogicalHeight;
  if (software) options.window.deviceKind = "Desktop_NoGPU";
  try {
    lexoria::SceneLogin::registerClass();
    lexoria::LexoriaQV app(options);
    platform::RunLoop& loop = platform::RunLoop::main();
    // The frames drawn before the login scene came on the stage; the first one after is its.
    std::uint64_t before = 0;
    bool shown = false;
    auto done = [&] {
      if (!login) return app.engine().framesDrawn() > 0;
      if (!shown && lexoria::StoryBoard::getCurrentSceneName() == lexoria::SceneNames::LOGIN) {
        shown = true;
        before = app.engine().framesDrawn();
      }
      return shown && app.engine().framesDrawn() > before;
    };
    long long shownAt = 0;
    const long long startedAt = monotonicNs();
    // After the engine's own presenting, in the same phase of the same frame; a start-up that
    // never gets there (a fatal dialog) is given up after 30 s.
    std::string phase;
    long frames = 0;
    auto mark = loop.add(platform::FramePhase::Present, [&](double) {
      ++frames;
      // With "phases", each start-up phase's first frame and the loop's frames so far, on stderr.
      if (phases && app.phase() != phase) {
        phase = app.phase();
        std::fprintf(stderr, "phase %s %lld %ld\n", phase.c_str(), monotonicNs(), frames);
      }
      if (shownAt) return;
      if (done()) {
        shownAt = monotonicNs();
        if (phases) std::fprintf(stderr, "phase shown %lld %ld\n", shownAt, frames);
      }
      if (shownAt || monotonicNs() - startedAt > 30'000'000'000LL) loop.requestQuit();
    });
    app.run();
    if (!shownAt) return 2;
    std::printf("first_frame_ns=%lld\n", shownAt);
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "first-frame probe: %s\n", e.what());
    return 1;
  }
}
