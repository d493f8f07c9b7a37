/*
 * Opens the FFmpeg libraries at run time and fills a table with their functions. The first call of
 * ffmpeg() runs load(), which takes the libraries in dependency order and looks up each name in
 * the header's lists; the result, good or bad, is kept in a static for later calls.
 */
#include "platform/ffmpeg/Ffmpeg.h"

#include "platform/core/SharedLibrary.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// Two steps are needed: # alone would quote the macro's name, while the outer macro expands it to
// the number first.
#define LEXORIA_STR2(x) #x
#define LEXORIA_STR(x) LEXORIA_STR2(x)
// The sonames of the versions the program was built against: their interfaces are what the
// headers declare.
constexpr const char* kAvutil = "libavutil.so." LEXORIA_STR(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." LEXORIA_STR(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." LEXORIA_STR(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." LEXORIA_STR(LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kSwresample = "libswresample.so." LEXORIA_STR(LIBSWRESAMPLE_VERSION_MAJOR);

struct Loaded {
  FfmpegApi api;
  bool ok = false;
  std::string why;
};

// Opens one library (never closed: its functions stay in use) and takes its functions.
template <class Take>
bool openLibrary(const char* soname, std::string& why, Take take) {
  void* lib = openSharedLibrary(soname, &why);
  return lib && take(lib);
}

// Fn is deduced from the table's field, so the looked-up address takes the type FFmpeg's header
// declares.
template <class Fn>
bool symbol(void* lib, const char* soname, const char* name, Fn& out, std::string& why) {
  out = reinterpret_cast<Fn>(sharedLibrarySymbol(lib, name));
  if (!out) why = std::string(soname) + " has no " + name;
  return out != nullptr;
}

Loaded load() {
  Loaded l;
  FfmpegApi& a = l.api;
  std::string& why = l.why;
// Once one name is missing, ok && skips the remaining lookups, so why keeps naming the first one.
#define LEXORIA_FFMPEG_TAKE(name) ok = ok && symbol(lib, soname, #name, a.name, why);
// The lambda supplies the lib, soname and ok that the TAKE macro refers to by name.
#define LEXORIA_FFMPEG_OPEN(soname_, LIST)                        \
  openLibrary(soname_, why, [&](void* lib) {                      \
    const char* soname = soname_;                                 \
    bool ok = true;                                               \
    LIST(LEXORIA_FFMPEG_TAKE)                                     \
    return ok;                                                    \
  })
  // Dependencies first, so each library finds the ones it needs already open.
  l.ok = LEXORIA_FFMPEG_OPEN(kAvutil, LEXORIA_FFMPEG_AVUTIL) && LEXORIA_FFMPEG_OPEN(kSwresample, LEXORIA_FFMPEG_SWRESAMPLE) &&
         LEXORIA_FFMPEG_OPEN(kSwscale, LEXORIA_FFMPEG_SWSCALE) && LEXORIA_FFMPEG_OPEN(kAvcodec, LEXORIA_FFMPEG_AVCODEC) &&
         LEXORIA_FFMPEG_OPEN(kAvformat, LEXORIA_FFMPEG_AVFORMAT);
#undef LEXORIA_FFMPEG_OPEN
#undef LEXORIA_FFMPEG_TAKE
  if (!l.ok) trace("FFmpeg: " + why);
  return l;
}

}  // namespace

const FfmpegApi* ffmpeg(std::string* why) {
  // Initialising a static is thread-safe and happens once, so a failure is also final: later calls
  // return null with the same reason.
  static const Loaded loaded = load();
  if (!loaded.ok && why) *why = loaded.why;
  // A partly filled table is never handed out, so callers need to check only this pointer, not
  // each function.
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace platform
