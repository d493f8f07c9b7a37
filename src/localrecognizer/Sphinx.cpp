#include "localrecognizer/Sphinx.h"

#include "platform/core/SharedLibrary.h"

namespace lexoria::localrecognizer {

namespace {

// The soname the headers describe; sphinxbase comes in as its dependency, and a lookup through
// pocketsphinx's handle finds sphinxbase's functions too.
constexpr const char* kPocketsphinx = "libpocketsphinx.so.3";

std::string take(void* library, SphinxApi& api) {
#define LEXORIA_SPHINX_TAKE(name) LEXORIA_TAKE_FUNCTION(kPocketsphinx, name)
  LEXORIA_SPHINX_FUNCTIONS(LEXORIA_SPHINX_TAKE)
#undef LEXORIA_SPHINX_TAKE
  return {};
}

}  // namespace

const SphinxApi* sphinx(std::string* why) {
  static platform::LazyLibrary<SphinxApi> lib(kPocketsphinx, take);
  return lib.get(why);
}

}  // namespace lexoria::localrecognizer
