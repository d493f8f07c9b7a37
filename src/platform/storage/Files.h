#pragma once
// File operations of the application. Folders we create are 0700, files 0600. Nothing here
// throws; failures come back as a FileResult with a message or as an empty optional.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileResult {
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
  static FileResult failure(std::string why) { return FileResult{why.empty() ? "failed" : std::move(why)}; }
};

// Creates the folder and any missing parents (new ones 0700).
FileResult createDirectories(const std::filesystem::path& dir);

// Removes one file or symbolic link; success when it does not exist.
FileResult deleteFile(const std::filesystem::path& p);
// Removes a file or a whole folder tree. Symbolic links are removed, never followed, also when
// `p` itself is one; success when nothing is there.
FileResult deleteRecursively(const std::filesystem::path& p);
// Removes everything inside the folder and keeps the folder; success when it does not exist.
// Entries whose name `keep` accepts stay.
FileResult deleteContents(const std::filesystem::path& dir,
                          const std::function<bool(std::string_view name)>& keep = {});

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;  // a real folder, not a link to one
  bool isSymlink = false;
  std::uintmax_t size = 0;   // bytes of a regular file
};
// Entries sorted by name; nullopt when `dir` is not a readable folder.
std::optional<std::vector<DirectoryEntry>> listDirectory(const std::filesystem::path& dir);

// A new, empty, uniquely named file (0600) or folder (0700) inside `dir`, which is created
// when missing.
std::optional<std::filesystem::path> createTempFile(const std::filesystem::path& dir, std::string_view prefix = "tmp");
std::optional<std::filesystem::path> createTempDirectory(const std::filesystem::path& dir, std::string_view prefix = "tmp");

// Moves a file (or folder) to `to`, replacing a file there and creating missing folders; works
// across file systems for files (copied, synced, then renamed into place).
FileResult moveFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a file's bytes to the disk (fsync), so that a rename after it cannot leave an empty or
// partial file behind a crash.
FileResult syncFile(const std::filesystem::path& p);

// Last modification, in milliseconds since the Unix epoch.
std::optional<double> modificationTimeMs(const std::filesystem::path& p);

// "file:///…" with the path percent-encoded as UTF-8 ("/" kept).
std::string fileUrlFromPath(const std::filesystem::path& p);
// The absolute path of a "file:///…" or "file://localhost/…" address; nullopt for any other
// form, a malformed escape or an encoded NUL.
std::optional<std::filesystem::path> pathFromFileUrl(std::string_view url);

// Whole-file reads.
std::optional<std::string> readFileBytes(const std::filesystem::path& p);
// Text as UTF-8: a UTF-8 byte order mark is dropped; UTF-16LE and UTF-16BE with their marks are
// converted; anything else is taken as UTF-8.
std::optional<std::string> readTextFile(const std::filesystem::path& p);
std::string decodeText(std::string_view bytes);

enum class TextEncoding { Utf8, Utf16LE };
// UTF-8 text in the encoding, with its byte order mark when `bom`.
std::string encodeText(std::string_view utf8, TextEncoding encoding, bool bom);

// Writes the whole file atomically: a unique temporary file in the same folder, write, flush,
// fsync, rename over the target, fsync of the folder. On failure the old file is untouched and
// the temporary file is gone. The temporary file is locked (flock) while it is written; the first
// write into a folder in each process removes the temporaries there that no live writer holds
// and that are older than kStaleTemporarySeconds (leftovers of a killed writer). Taking the data
// folder's instance lock removes every temporary of that folder, whatever its age.
using ByteWriter = std::function<bool(int fd, std::string_view bytes)>;
struct AtomicWriteOptions {
  ByteWriter writer;  // how the bytes reach the descriptor; the default writes them all
};
FileResult writeFileAtomically(const std::filesystem::path& p, std::string_view bytes,
                               const AtomicWriteOptions& options = {});
FileResult writeTextFile(const std::filesystem::path& p, std::string_view utf8,
                         TextEncoding encoding = TextEncoding::Utf8, bool bom = false);
inline constexpr double kStaleTemporarySeconds = 600;
// Tests: makes the atomic writes to the paths `fails` accepts fail as on a full disk (ENOSPC);
// an empty function ends it.
void forTest_setWriteFault(std::function<bool(const std::filesystem::path&)> fails);
// Appends (the file is created 0600 when missing, with its folders).
FileResult appendToFile(const std::filesystem::path& p, std::string_view bytes);

// An exclusive advisory lock (flock) on a file, made 0600 with its folders when missing. It is
// released with the object or when the process ends, also when the process is killed. Two locks
// on one file conflict also inside one process.
class FileLock {
public:
  enum class Wait { No, Yes };
  FileLock() = default;
  // Without waiting, an empty lock when another holds it; `error` tells why none was taken.
  static FileLock acquire(const std::filesystem::path& p, Wait wait, std::string* error = nullptr);
  FileLock(FileLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  FileLock& operator=(FileLock&& o) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  bool held() const { return fd_ >= 0; }
  explicit operator bool() const { return held(); }
  void release();

private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// One running application per data folder: the lock file inside it, and the lock that
// read-modify-write updates of its records take. Taking the instance lock sweeps the folder's
// leftover temporary files.
inline constexpr const char* kInstanceLockName = ".instance.lock";
inline constexpr const char* kRecordsLockName = ".records.lock";
inline bool isDataFolderLockName(std::string_view name) {
  return name == kInstanceLockName || name == kRecordsLockName;
}
struct InstanceLock {
  FileLock lock;
  std::string error;  // when not held: a sentence for the user
  explicit operator bool() const { return lock.held(); }
};
InstanceLock lockDataFolder(const std::filesystem::path& dir, FileLock::Wait wait = FileLock::Wait::No);

// Sequential reads of a file, a chunk at a time.
class FileReadStream {
public:
  FileReadStream() = default;
  explicit FileReadStream(const std::filesystem::path& p) { open(p); }
  FileReadStream(FileReadStream&& o) noexcept;
  FileReadStream& operator=(FileReadStream&& o) noexcept;
  FileReadStream(const FileReadStream&) = delete;
  FileReadStream& operator=(const FileReadStream&) = delete;
  ~FileReadStream() { close(); }

  bool open(const std::filesystem::path& p);
  bool isOpen() const { return fd_ >= 0; }
  void close();
  std::uint64_t size() const { return size_; }
  std::uint64_t position() const { return pos_; }
  std::uint64_t bytesAvailable() const { return size_ > pos_ ? size_ - pos_ : 0; }
  // Up to n bytes; fewer at the end, empty at the end or on error.
  std::string read(std::size_t n);

private:
  int fd_ = -1;
  std::uint64_t size_ = 0, pos_ = 0;
};

}  // namespace platform
