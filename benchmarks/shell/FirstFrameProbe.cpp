// The application's start-up to its first presented frame, then exit: the application class on
// the embedded default in a window (as lexoria-qv starts), stepped in real time until the
// engine has drawn and presented a frame; it prints the monotonic clock's nanoseconds then (the
// start-up ends there, not at the exit after it). Linked like lexoria-qv, keeping every library
// it names, so at least the libraries lexoria-qv loads load before main.
#include <time.h>

#include <cstdio>
#include <exception>

#include "WyPlatform/ApplicationView.h"
#include "home/SceneLogin.h"
#include "lexoria/Version.h"
#include "platform/core/RunLoop.h"
#include "platform/runtime/Runtime.h"
#include "shell/LexoriaQV.h"

int main(int argc, char**) {
  platform::Runtime::instance().setApplication("Lexoria QV", lexoria::kVersion);
  lexoria::LXMainOptions options;
  options.window.title = "lexoria-qv";
  options.window.stageWidth = lexoria::ApplicationView::kLogicalWidth;
  options.window.stageHeight = lexoria::ApplicationView::kLogicalHeight;
  if (argc > 1) options.window.deviceKind = "Desktop_NoGPU";
  try {
    lexoria::SceneLogin::registerClass();
    lexoria::LexoriaQV app(options);
    platform::RunLoop& loop = platform::RunLoop::main();
    for (int i = 0; i < 100000 && app.engine().framesDrawn() == 0; ++i) loop.stepRealTime();
    if (app.engine().framesDrawn() == 0) return 2;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first_frame_ns=%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "first-frame probe: %s\n", e.what());
    return 1;
  }
}
