// Linked into every test executable: tests are headless whether run through CTest or alone.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LEXORIA_TEST", "1", 0);
  }
} headlessEnvironment;
}  // namespace
