// The lexoria-qv executable: an engine window with the fitted view, until the application
// class takes the start-up over.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "WyPlatform/ApplicationView.h"
#include "lexoria/Version.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"
#include "platform/runtime/Runtime.h"

int main(int argc, char** argv) {
  platform::Runtime::instance().setApplication("Lexoria QV", lexoria::kVersion);
  platform::EngineOptions options;
  options.title = "lexoria-qv";
  options.stageWidth = lexoria::ApplicationView::kLogicalWidth;
  options.stageHeight = lexoria::ApplicationView::kLogicalHeight;
  // "Desktop_NoGPU" (argument or LEXORIA_DEVICE_KIND) selects the software renderer.
  if (const char* kind = std::getenv("LEXORIA_DEVICE_KIND"); kind && *kind) options.deviceKind = kind;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "Desktop_NoGPU" || std::string(argv[i]) == "--device-kind=Desktop_NoGPU")
      options.deviceKind = "Desktop_NoGPU";
  try {
    auto engine = platform::Engine::create(options);
    platform::RunLoop::main().setErrorHandler([](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        platform::trace(std::string("uncaught error: ") + ex.what());
      } catch (...) {
        platform::trace("uncaught error");
      }
    });
    engine->run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexoria-qv: %s\n", e.what());
    return 1;
  }
  return 0;
}
