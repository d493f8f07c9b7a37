// Linked into every test and benchmark executable: they run from the build tree, where no
// package folder lies beside them, so they read the source tree's (an explicit
// LEXORIA_PACKAGE_DIR still wins).
#include <cstdlib>

namespace {
struct SourceTreePackage {
  SourceTreePackage() { setenv("LEXORIA_PACKAGE_DIR", LEXORIA_SOURCE_DIR "/resources/app", 0); }
} sourceTreePackage;
}  // namespace
