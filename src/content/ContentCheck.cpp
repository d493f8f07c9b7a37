#include "content/ContentCheck.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <memory>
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

constexpr const char* kMarkName = "user.lexoria.checked";

std::string extensionOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string checkPicture(const std::filesystem::path& file) { return platform::backend::pictureFileError(file); }

std::string checkMovie(const std::filesystem::path& file) {
  // Without FFmpeg no movie plays (its player says so); the file is not known to be damaged.
  const platform::FfmpegApi* api = platform::ffmpeg();
  if (!api) return {};
  const platform::FfmpegApi& av = *api;
  AVFormatContext* ctx = nullptr;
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
  const platform::ArchiveApi& la = *a.get_deleter().api;
  auto error = [&] { return std::string(la.archive_error_string(a.get()) ? la.archive_error_string(a.get()) : ""); };
  la.archive_read_support_format_all(a.get());
  la.archive_read_support_filter_all(a.get());
  if (la.archive_read_open_filename(a.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK) return "not an archive: " + error();
  archive_entry* entry = nullptr;
  int entries = 0;
  for (;;) {
    int rc = la.archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK || la.archive_read_data_skip(a.get()) != ARCHIVE_OK) return "a damaged archive: " + error();
    ++entries;
  }
  return entries > 0 ? std::string() : "an empty archive";
}

std::string markValue(const struct stat& st) {
  return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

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
  try {
    platform::Sound::fromMp3(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  } catch (const std::exception& e) {
    return std::string("not a sound: ") + e.what();
  }
  return {};
}

void markContentChecked(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return;
  const std::string v = markValue(st);
  ::setxattr(file.c_str(), kMarkName, v.data(), v.size(), 0);  // without one, the next use checks again
}

bool contentCheckedMark(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  char buf[96];
  ssize_t n = ::getxattr(file.c_str(), kMarkName, buf, sizeof buf);
  return n > 0 && std::string_view(buf, static_cast<std::size_t>(n)) == markValue(st);
}

}  // namespace lexoria
