#include "lesson/ReadableInk.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadableInk, KeepsTheWantedColourWhereItReadsAndTakesTheBetterOfDarkAndWhiteElsewhere) {
  struct Case {
    const char* name;
    std::uint32_t ground;
    double size;
    std::uint32_t wanted;
    std::uint32_t ink;
  };
  const Case cases[] = {
      {"white on the red status box, large", 0xE75744, 51.6, lexoria::ink::kWhite, lexoria::ink::kWhite},
      {"white on the yellow status box", 0xF6E200, 51.6, lexoria::ink::kWhite, lexoria::ink::kDark},
      {"white on the green status box", 0x8FC31F, 51.6, lexoria::ink::kWhite, lexoria::ink::kDark},
      // 2.88:1 is below the 3:1 that large text needs.
      {"white on the test board's blue, large", 0x609CDD, 40, lexoria::ink::kWhite, lexoria::ink::kDark},
      // 1.67:1: the dark ink is taken for small text as for large.
      {"white on the yellow status box, small", 0xF8C020, 30, lexoria::ink::kWhite, lexoria::ink::kDark},
      // 3.59:1 does for large text only; small text falls back to the better of the two, white.
      {"light blue on the red status box, small", 0xE75744, 30, 0x99D4FF, lexoria::ink::kWhite},
      {"white on the dark header", 0x3F3230, 46, lexoria::ink::kWhite, lexoria::ink::kWhite},
      {"light blue on a red header falls back to white", 0xC8464A, 46, 0x0099FF, lexoria::ink::kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lexoria::ink::on(c.ground, c.size, c.wanted), c.ink);
  }
}

}  // namespace
