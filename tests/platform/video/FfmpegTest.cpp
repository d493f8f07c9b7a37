// FFmpeg is opened on first use: no executable names its libraries, so none of them (nor what
// they pull in) loads before main.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ffmpeg/Ffmpeg.h"

namespace {

// The libraries this executable names (DT_NEEDED), read from its own dynamic section.
std::vector<std::string> neededLibraries() {
  const char* strings = nullptr;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d)
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
  std::vector<std::string> out;
  if (!strings) return out;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d)
    if (d->d_tag == DT_NEEDED) out.emplace_back(strings + d->d_un.d_val);
  return out;
}

TEST(Ffmpeg, NoLibraryOfItIsNamedByTheExecutable) {
  const auto needed = neededLibraries();
  ASSERT_FALSE(needed.empty()) << "the dynamic section names no library at all";
  for (const std::string& lib : needed)
    for (const char* ffmpegLib : {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample"})
      EXPECT_EQ(lib.rfind(ffmpegLib, 0), std::string::npos) << lib;
}

TEST(Ffmpeg, TheFirstUseOpensEveryFunction) {
  std::string why;
  const platform::FfmpegApi* av = platform::ffmpeg(&why);
  ASSERT_NE(av, nullptr) << why;
  // Every function of the table is there (a missing one fails the whole load).
#define LEXORIA_EXPECT_FOUND(name) EXPECT_NE(av->name, nullptr) << #name;
  LEXORIA_FFMPEG_AVUTIL(LEXORIA_EXPECT_FOUND)
  LEXORIA_FFMPEG_AVCODEC(LEXORIA_EXPECT_FOUND)
  LEXORIA_FFMPEG_AVFORMAT(LEXORIA_EXPECT_FOUND)
  LEXORIA_FFMPEG_SWSCALE(LEXORIA_EXPECT_FOUND)
  LEXORIA_FFMPEG_SWRESAMPLE(LEXORIA_EXPECT_FOUND)
#undef LEXORIA_EXPECT_FOUND
  EXPECT_NE(dlopen("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "opened and kept";
  EXPECT_EQ(platform::ffmpeg(), av) << "opened once";
}

}  // namespace
