// The application's start-up to its first presented frame, then exit: the application class on
// the embedded default in a window (as lexoria-qv starts), stepped in real time until the
// engine has drawn a frame. Linked like lexoria-qv, keeping every library it names, so at least
// the libraries lexoria-qv loads load before main.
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
    return app.engine().framesDrawn() > 0 ? 0 : 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "first-frame probe: %s\n", e.what());
    return 1;
  }
}
