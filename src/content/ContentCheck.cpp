/*
 * Tells whether a content file is a readable, whole one of its kind, and remembers a pass on the
 * file itself. A path's extension selects the kind, and `checkContentFile` sends the file to the
 * check for that kind. Throughout, an empty string means accepted and any other text is the reason
 * for refusal. MP3 data gets a frame-by-frame walk before the decoder sees it. The only state kept
 * between calls is the extended attribute that `markContentChecked` writes and
 * `contentCheckedMark` compares.
 */
#include "content/ContentCheck.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <span>

#include "platform/audio/Sound.h"
#include "platform/backend/Pictures.h"
#include "platform/data/Json.h"
#include "platform/data/Xml.h"
#include "platform/archive/Archive.h"
#include "platform/ffmpeg/Ffmpeg.h"
#include "platform/storage/Files.h"

namespace lexoria {

namespace {

// On Linux the "user." prefix is the attribute namespace open to ordinary processes. Marks stored
// under another name would not be found, and their files would be checked again.
constexpr const char* kMarkName = "user.lexoria.checked";

// The folder part is cut off first, so a dot in a folder name does not count: "a.b/c" gives an
// empty extension and "x/Y.PNG" gives "png".
std::string extensionOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Decoders fill in what is missing from a picture cut short (a JPEG gets a made-up end), so the
// end of the file must be the format's own end: PNG's IEND chunk, JPEG's EOI marker, GIF's trailer.
std::string pictureEndError(std::string_view b) {
  // The length 12 is given explicitly because the text starts with NUL bytes, where a view built
  // from a plain C string would end at once.
  static constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n", kIend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  // The size test comes first: it keeps the subtraction from wrapping around and the signature
  // from overlapping the end chunk.
  if (b.substr(0, kPng.size()) == kPng)
    return b.size() >= kPng.size() + kIend.size() && b.substr(b.size() - kIend.size()) == kIend ? std::string()
                                                                                                 : "a PNG picture without its end";
  if (b.size() >= 3 && b.substr(0, 3) == "\xff\xd8\xff") {
    std::size_t end = b.size();
    while (end > 0 && b[end - 1] == '\0') --end;  // some writers pad after the marker
    return end >= 4 && b.substr(end - 2, 2) == "\xff\xd9" ? std::string() : "a JPEG picture without its end";
  }
  if (b.substr(0, 3) == "GIF") return !b.empty() && b.back() == '\x3b' ? std::string() : "a GIF picture without its end";
  return {};
}

// The decoder judges the picture first; the end test then catches a cut file that the decoder was
// willing to complete.
std::string checkPicture(const std::filesystem::path& file) {
  std::string why = platform::backend::pictureFileError(file);
  if (!why.empty()) return why;
  auto bytes = platform::readFileBytes(file);
  if (!bytes) return "cannot read the file";
  return pictureEndError(*bytes);
}

std::string checkMovie(const std::filesystem::path& file) {
  // Without FFmpeg no movie plays (its player says so); the file is not known to be damaged.
  const platform::FfmpegApi* api = platform::ffmpeg();
  if (!api) return {};
  const platform::FfmpegApi& av = *api;
  AVFormatContext* ctx = nullptr;
  // On failure FFmpeg frees the context itself, so only the path after a successful open has to
  // close it.
  if (av.avformat_open_input(&ctx, file.c_str(), nullptr, nullptr) < 0) return "not a movie that opens";
  std::string why;
  if (av.avformat_find_stream_info(ctx, nullptr) < 0 || ctx->nb_streams == 0) why = "a movie without readable streams";
  av.avformat_close_input(&ctx);
  return why;
}

std::string checkArchive(const std::filesystem::path& file) {
  // Without the library nothing can be checked here (as for movies without FFmpeg): whoever
  // reads the archive reports that.
  platform::ArchiveReader a = platform::newArchiveReader();
  if (!a) return {};
  // The library's function table travels with the reader's deleter, so the calls here and the
  // final release use the same one.
  const platform::ArchiveApi& la = *a.get_deleter().api;
  // The library may have no message and return null, which must not reach the string constructor.
  auto error = [&] { return std::string(la.archive_error_string(a.get()) ? la.archive_error_string(a.get()) : ""); };
  la.archive_read_support_format_all(a.get());
  la.archive_read_support_filter_all(a.get());
  if (la.archive_read_open_filename(a.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK) return "not an archive: " + error();
  archive_entry* entry = nullptr;
  int entries = 0;
  for (;;) {
    int rc = la.archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    // Skipping the data makes the reader pass over each body, not just its header. Any code other
    // than OK counts as damage, the library's warnings included.
    if (rc != ARCHIVE_OK || la.archive_read_data_skip(a.get()) != ARCHIVE_OK) return "a damaged archive: " + error();
    ++entries;
  }
  return entries > 0 ? std::string() : "an empty archive";
}

// The caller must make sure that four bytes exist at `at`; nothing is tested here. The unsigned
// cast keeps bytes from 0x80 up from being sign-extended into the higher bits.
std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

struct Mp3Frame {
  std::size_t length = 0;
  std::size_t sideInfo = 0;  // bytes of Layer III side information after the header
};

// The frame whose header is at `at`; a length of 0 when there is none.
Mp3Frame mp3FrameAt(std::string_view b, std::size_t at) {
  // Kilobits per second, indexed by MPEG-1 or later, layer minus one, and the header's 4-bit
  // bitrate index. The zeros at both ends are not reached, because indexes 0 and 15 are refused
  // below.
  static constexpr int kBitrates[2][3][16] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  static constexpr int kRates[3] = {44100, 48000, 32000};
  if (at + 4 > b.size()) return {};
  const std::uint32_t h = bigEndian32(b, at);
  if ((h & 0xFFE00000u) != 0xFFE00000u) return {};
  const unsigned version = h >> 19 & 3, layerBits = h >> 17 & 3, bitrate = h >> 12 & 15, rate = h >> 10 & 3;
  // Reserved values, and the free-format bitrate 0, give no computable length and count as no
  // frame. This also keeps the table indexes in range and the divisor nonzero.
  if (version == 1 || layerBits == 0 || bitrate == 0 || bitrate == 15 || rate == 3) return {};
  const bool mpeg1 = version == 3;
  const unsigned layer = 4 - layerBits;  // 1, 2 or 3
  const std::size_t kbps = static_cast<std::size_t>(kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrate]);
  // MPEG-2 halves the base rate and MPEG-2.5 quarters it: 44100 becomes 22050 or 11025.
  const std::size_t hz = static_cast<std::size_t>(kRates[rate] >> (version == 3 ? 0 : version == 2 ? 1 : 2));
  const std::size_t padding = h >> 9 & 1;
  Mp3Frame f;
  if (layer == 1) f.length = (12 * kbps * 1000 / hz + padding) * 4;
  else f.length = ((layer == 3 && !mpeg1) ? 72 : 144) * kbps * 1000 / hz + padding;
  const bool mono = (h >> 6 & 3) == 3;
  f.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  return f;
}

}  // namespace

// Walks from header to header, each frame's length giving the place of the next, so a gap, stray
// bytes or a cut end shows up as a position.
std::string mp3StreamError(std::string_view b) {
  std::size_t at = 0;
  if (b.size() >= 10 && b.substr(0, 3) == "ID3") {
    std::size_t size = 0;
    // The tag size has 7 useful bits per byte: 00 00 02 01 is 2 * 128 + 1 = 257, so the frames
    // start at byte 267, or at 277 when the flag announces a 10-byte footer.
    for (std::size_t i = 6; i < 10; ++i) size = size << 7 | (static_cast<unsigned char>(b[i]) & 0x7F);
    at = 10 + size + ((static_cast<unsigned char>(b[5]) & 0x10) ? 10 : 0);
  }
  std::size_t frames = 0;
  std::optional<std::uint32_t> announced;  // the frame count of a Xing or Info header
  while (at < b.size()) {
    const std::size_t left = b.size() - at;
    if (left == 128 && b.substr(at, 3) == "TAG") break;  // an ID3v1 tag ends the file
    const Mp3Frame f = mp3FrameAt(b, at);
    if (f.length == 0) return "no frame at byte " + std::to_string(at);
    if (f.length > left) return "the last frame is cut short at byte " + std::to_string(b.size());
    if (frames == 0) {
      // The marker follows the 4-byte header and the side information, 36 bytes into an MPEG-1
      // stereo frame. The 12 bytes needed are marker, flags and count.
      const std::size_t tag = at + 4 + f.sideInfo;
      if (tag + 12 <= b.size() && (b.substr(tag, 4) == "Xing" || b.substr(tag, 4) == "Info")) {
        // Bit 0 of the flags says whether a frame count is present; without it there is nothing to
        // compare at the end.
        if (bigEndian32(b, tag + 4) & 1) announced = bigEndian32(b, tag + 8);
        at += f.length;  // the header frame holds no sound
        ++frames;
        continue;
      }
    }
    at += f.length;
    ++frames;
  }
  // An announced count leaves out the header frame: 101 frames walked match a header that gives
  // 100. `frames` is at least 1 whenever a count was read, so this cannot wrap.
  const std::size_t sound = announced ? frames - 1 : frames;
  if (sound == 0) return "no frames";
  if (announced && sound != *announced)
    return std::to_string(sound) + " frames where its header gives " + std::to_string(*announced);
  return {};
}

namespace {

// Writing the attribute leaves the modification time alone, so storing a mark does not make it
// stale.
std::string markValue(const struct stat& st) {
  return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

// Unlisted extensions become Other, which `checkContentFile` accepts without opening the file.
ContentKind contentKindOf(std::string_view contentPath) {
  const std::string ext = extensionOf(contentPath);
  if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif" || ext == "atf") return ContentKind::Picture;
  if (ext == "xml" || ext == "fnt") return ContentKind::Xml;
  if (ext == "json") return ContentKind::Json;
  if (ext == "mp3") return ContentKind::Sound;
  if (ext == "flv" || ext == "mp4" || ext == "m4v" || ext == "mov") return ContentKind::Movie;
  if (ext == "lxanim" || ext == "zip") return ContentKind::Archive;
  return ContentKind::Other;
}

const char* contentKindName(ContentKind kind) {
  switch (kind) {
    case ContentKind::Picture: return "picture";
    case ContentKind::Xml: return "XML document";
    case ContentKind::Json: return "JSON document";
    case ContentKind::Sound: return "sound";
    case ContentKind::Movie: return "movie";
    case ContentKind::Archive: return "archive";
    case ContentKind::Other: break;
  }
  return "file";
}

std::string checkContentFile(const std::filesystem::path& file, ContentKind kind) {
  switch (kind) {
    case ContentKind::Other:
      return {};
    case ContentKind::Picture:
      return checkPicture(file);
    case ContentKind::Movie:
      return checkMovie(file);
    case ContentKind::Archive:
      return checkArchive(file);
    default:
      break;
  }
  // The remaining kinds, XML, JSON and sound, are judged from the whole file in memory.
  auto bytes = platform::readFileBytes(file);
  if (!bytes) return "cannot read the file";
  if (kind == ContentKind::Xml) {
    platform::XmlDocument doc = platform::parseXml(platform::decodeText(*bytes));
    return doc ? std::string() : "not an XML document: " + doc.error;
  }
  if (kind == ContentKind::Json) {
    platform::JsonParseResult r = platform::parseJson(platform::decodeText(*bytes));
    return r.error.empty() ? std::string() : "not a JSON document: " + r.error;
  }
  // The walk runs first, so a cut sound is reported with its byte position.
  if (std::string why = mp3StreamError(*bytes); !why.empty()) return "not a whole sound: " + why;
  try {
    platform::Sound::fromMp3(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  } catch (const std::exception& e) {
    return std::string("not a sound: ") + e.what();
  }
  return {};
}

// Checks nothing itself: call it only after `checkContentFile` has accepted this very file. A
// later change of size or modification time voids the mark.
void markContentChecked(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return;
  const std::string v = markValue(st);
  ::setxattr(file.c_str(), kMarkName, v.data(), v.size(), 0);  // without one, the next use checks again
}

bool contentCheckedMark(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  // Roomy enough for a mark: three 64-bit numbers of at most 20 characters and two separators make
  // 62.
  char buf[96];
  ssize_t n = ::getxattr(file.c_str(), kMarkName, buf, sizeof buf);
  // A missing attribute or one too long for the buffer gives -1 and counts as unchecked. The
  // stored value has no terminator, so its length comes from `n`.
  return n > 0 && std::string_view(buf, static_cast<std::size_t>(n)) == markValue(st);
}

}  // namespace lexoria
