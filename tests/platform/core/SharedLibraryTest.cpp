// Libraries opened on first use: a missing library or function leaves no table and says why,
// and a later call tries again instead of remembering the failure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/SharedLibrary.h"

namespace {

struct MathApi {
  decltype(&::cos) cos = nullptr;
};

int takes = 0;
bool wantMissing = false;

std::string takeMath(void* library, MathApi& api) {
  ++takes;
  if (wantMissing && !platform::sharedLibrarySymbol(library, "lexoria_no_such_function"))
    return "libm.so.6 has no lexoria_no_such_function";
  LEXORIA_TAKE_FUNCTION("libm.so.6", cos)
  return {};
}

TEST(SharedLibrary, AMissingLibraryOrFunctionSaysWhyAndIsTriedAgain) {
  struct Case {
    const char* soname;
    bool missingFunction;
    const char* why;  // nullptr: the table is there
  } cases[] = {
      {"liblexoria-no-such-library.so.0", false, "cannot open liblexoria-no-such-library.so.0"},
      {"libm.so.6", true, "libm.so.6 has no lexoria_no_such_function"},
      {"libm.so.6", false, nullptr},
  };
  for (const auto& c : cases) {
    takes = 0;
    wantMissing = c.missingFunction;
    platform::LazyLibrary<MathApi> lib(c.soname, takeMath);
    std::string why;
    const MathApi* first = lib.get(&why);
    const MathApi* second = lib.get(&why);
    if (!c.why) {
      ASSERT_NE(first, nullptr) << c.soname;
      EXPECT_EQ(first, second);
      EXPECT_DOUBLE_EQ(first->cos(0), 1.0);
      EXPECT_EQ(takes, 1) << "taken once, then kept";
      continue;
    }
    EXPECT_EQ(first, nullptr) << c.soname;
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    if (c.missingFunction) {
      EXPECT_EQ(takes, 2) << "a failure is tried again";
    }
  }
}

}  // namespace
