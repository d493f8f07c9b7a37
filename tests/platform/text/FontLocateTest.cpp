// Faces are found in their Debian paths, else through the fontconfig library.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display/text/FontRegistry.h"

using platform::FontRegistry;

TEST(FontLocateTest, AFixedPathFirstThenFontconfigsMatch) {
  const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  auto fixed = FontRegistry::locate({"/no/such/font.ttf", dejaVu}, "");
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->path, dejaVu);

  auto matched = FontRegistry::locate({"/no/such/font.ttf"}, "DejaVu Sans:style=Bold");
  ASSERT_TRUE(matched);
  EXPECT_EQ(std::filesystem::path(matched->path).filename(), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(matched->index, 0);

  // A collection's face index comes with the file.
  auto noto = FontRegistry::locate({}, "Noto Sans CJK JP:style=Bold");
  if (noto && noto->path.ends_with(".ttc")) {
    EXPECT_GE(noto->index, 0);
  }

  EXPECT_FALSE(FontRegistry::locate({"/no/such/font.ttf"}, ""));
}
