/*
 * Wraps POSIX and std::filesystem calls for reading, replacing, moving, deleting and locking
 * files, reporting failures through return values. writeFileAtomically() is the base of text
 * writes and of moves across file systems: it makes the parent folders, writes a locked temporary
 * beside the target, syncs it and renames it over the target. The flock on that temporary ties
 * writers to the sweep, which deletes only leftovers it can lock itself. Deletion works relative
 * to open folder descriptors, so that links inside a tree are removed and not followed.
 */
#include "platform/storage/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <ctime>

#include "platform/core/Utf8.h"
#include "platform/data/PercentEncoding.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The data folder holds the member folders, which hold the records; nothing deeper.
constexpr int kDataFolderSweepDepth = 2;

// err defaults to errno at the moment of the call, so build the message before any cleanup that
// may change errno, or save the value and pass it.
std::string sysError(const std::string& what, const fs::path& p, int err = errno) {
  return what + " " + p.string() + ": " + std::strerror(err);
}

// Sole owner of a descriptor, closed on destruction; a negative value means empty. Copying is
// deleted because two owners would close the same number twice, the second time perhaps another
// file's.
class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }
  bool closeChecked() {
    int f = release();
    return f < 0 || ::close(f) == 0;
  }

private:
  int fd_;
};

// write may take fewer bytes than asked: if 4 of 10 are accepted, the view shrinks to the other 6
// and the loop goes on. A signal before any byte is written gives EINTR and a retry.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes a rename in dir durable, since syncing a file does not cover its directory entry. It is
// best effort: neither a failed open nor a failed fsync is reported.
void syncDirectory(const fs::path& dir) {
  Fd d(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
}

// Removes `name` inside the open folder `dirfd` without following any link.
bool removeAt(int dirfd, const char* name, const fs::path& shown, std::string& err) {
  if (::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT) return true;
  // EISDIR or EPERM is how unlinking a folder fails, Linux giving the first and POSIX the second;
  // other codes end the attempt here.
  if (errno != EISDIR && errno != EPERM) {
    err = sysError("Cannot delete", shown);
    return false;
  }
  int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    err = sysError("Cannot open", shown);
    return false;
  }
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    err = sysError("Cannot read", shown);
    return false;
  }
  // Names are collected before anything is deleted, because removing entries while readdir walks
  // the folder leaves it open which ones are still returned.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  bool ok = true;
  // The call stands left of && so that one failure does not stop the rest from being deleted; err
  // keeps the last failure.
  for (const std::string& n : names) ok = removeAt(::dirfd(d), n.c_str(), shown / n, err) && ok;
  ::closedir(d);
  if (!ok) return false;
  if (::unlinkat(dirfd, name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
    err = sysError("Cannot delete", shown);
    return false;
  }
  return true;
}

std::string makeTemplate(const fs::path& dir, std::string_view prefix) {
  return (dir / (std::string(prefix) + ".XXXXXX")).string();
}

FileResult copyFileSynced(const fs::path& from, const fs::path& to) {
  auto bytes = readFileBytes(from);
  if (!bytes) return FileResult::failure(sysError("Cannot read", from));
  return writeFileAtomically(to, *bytes);
}

// Surrogates without a partner become U+FFFD. A valid pair joins as 0x10000 plus ten bits from
// each unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::string fromUtf16(std::string_view b, bool little) {
  std::string out;
  auto unit = [&](std::size_t i) -> std::uint32_t {
    auto lo = static_cast<unsigned char>(b[little ? i : i + 1]);
    auto hi = static_cast<unsigned char>(b[little ? i + 1 : i]);
    return static_cast<std::uint32_t>(hi) << 8 | lo;
  };
  std::size_t i = 0;
  for (; i + 1 < b.size(); i += 2) {
    std::uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      std::uint32_t v = unit(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  if (i < b.size()) appendUtf8(out, 0xFFFD);  // odd trailing byte
  return out;
}

// Code points of UTF-8 text by the one UTF-8 rule.
std::vector<std::uint32_t> codePoints(std::string_view s) {
  std::vector<std::uint32_t> cps;
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char c = decodeUtf8(s, i);
    cps.push_back(c.value);
    i += c.length;
  }
  return cps;
}

// Temporary files of writeFileAtomically are named ".<name>.tmp.XXXXXX". A writer killed
// mid-write leaves its file behind, so the first write into a folder in each run removes such
// leftovers there. A live writer, in this process or another, holds a flock on its file; a file
// that young may be one whose writer has not locked it yet, so it stays as well.
bool isAtomicTemporaryName(std::string_view n) {
  constexpr std::string_view kTag = ".tmp.";
  constexpr std::size_t kRandom = 6;  // mkstemp's XXXXXX
  // The shortest name has a dot, one character, the tag and the random part: 2 + 5 + 6 = 13, as in
  // ".a.tmp.Ab3xY9". Shorter names must go first, or the substr start below would wrap around.
  if (n.size() < 2 + kTag.size() + kRandom || n[0] != '.') return false;
  if (n.substr(n.size() - kRandom - kTag.size(), kTag.size()) != kTag) return false;
  return std::all_of(n.end() - kRandom, n.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Removes the leftover temporaries in the open folder `dirfd` (which stays open) whose writer is
// gone and that are at least `minAgeSeconds` old; with `depth` > 0 also in its real subfolders.
void sweepTemporariesAt(int dirfd, double minAgeSeconds, int depth) {
  // fdopendir takes over the descriptor it gets, and the caller's must stay open, so a duplicate
  // is used; own lets go of it only once the stream exists.
  Fd own(::dup(dirfd));
  if (own.get() < 0) return;
  DIR* d = ::fdopendir(own.get());
  if (!d) return;
  own.release();
  std::vector<std::string> candidates, folders;
  while (dirent* e = ::readdir(d)) {
    if (isAtomicTemporaryName(e->d_name)) candidates.emplace_back(e->d_name);
    else if (depth > 0 && (e->d_type == DT_DIR || e->d_type == DT_UNKNOWN) && std::strcmp(e->d_name, ".") != 0 &&
             std::strcmp(e->d_name, "..") != 0)
      folders.emplace_back(e->d_name);  // links are not followed: the opening below refuses them
  }
  const double now = static_cast<double>(std::time(nullptr));
  for (const std::string& n : candidates) {
    // O_NONBLOCK keeps the open from hanging on a FIFO with a matching name; O_NOFOLLOW refuses a
    // link, and fstat then limits the sweep to regular files.
    Fd f(::openat(::dirfd(d), n.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (f.get() < 0 || ::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (minAgeSeconds > 0 && now - static_cast<double>(st.st_mtim.tv_sec) < minAgeSeconds) continue;
    if (::flock(f.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is alive
    ::unlinkat(::dirfd(d), n.c_str(), 0);
  }
  for (const std::string& n : folders) {
    Fd sub(::openat(::dirfd(d), n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sub.get() >= 0) sweepTemporariesAt(sub.get(), minAgeSeconds, depth - 1);
  }
  ::closedir(d);
}

void sweepStaleTemporaries(const fs::path& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) sweepTemporariesAt(d.get(), kStaleTemporarySeconds, 0);
}

// Tests only: atomic writes to the paths it accepts fail as on a full disk.
std::mutex& writeFaultMutex() {
  static std::mutex m;
  return m;
}
std::function<bool(const fs::path&)>& writeFault() {
  static std::function<bool(const fs::path&)> f;
  return f;
}
// The predicate runs under the mutex, so it must not write atomically or replace itself; either
// would lock the same mutex again.
bool writeFaultFor(const fs::path& p) {
  std::lock_guard lock(writeFaultMutex());
  return writeFault() && writeFault()(p);
}

// The descriptor of a new temporary file for `path` (its name completes the template), locked.
int createAtomicTemporary(const fs::path& dir, std::string& path) {
  static std::mutex m;
  static std::set<std::string> swept;
  {
    // The mutex is held during the sweep, so a second thread writing to the same folder waits
    // until it ends. insert reports true only for a folder text not yet seen in this run.
    std::lock_guard lock(m);
    if (swept.insert(dir.string()).second) sweepStaleTemporaries(dir);
  }
  int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

// Works from the outermost missing folder inwards. Creating "a/b/c" with only "a" present recurses
// until "a" is found, then makes "a/b" and "a/b/c", each with mode 0700 less the umask. An empty
// path stands for the current folder and succeeds.
FileResult createDirectories(const fs::path& dir) {
  if (dir.empty()) return {};
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return {};
  fs::path parent = dir.parent_path();
  if (!parent.empty() && parent != dir) {
    FileResult r = createDirectories(parent);
    if (!r) return r;
  }
  // EEXIST is accepted since another process may create the folder in between; the check after it
  // catches a plain file of that name.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return FileResult::failure(sysError("Cannot create", dir));
  if (!fs::is_directory(dir, ec)) return FileResult::failure("Not a folder: " + dir.string());
  return {};
}

FileResult deleteFile(const fs::path& p) {
  if (::unlink(p.c_str()) != 0 && errno != ENOENT) return FileResult::failure(sysError("Cannot delete", p));
  return {};
}

FileResult deleteRecursively(const fs::path& p) {
  // Normalising turns "a/b/.." into "a/", which then loses its slash so that filename() has
  // something to give. A path with no name left, such as "/" or ".", is refused.
  fs::path clean = p.lexically_normal();
  if (clean.has_relative_path() && !clean.has_filename()) clean = clean.parent_path();  // "dir/" -> "dir"
  fs::path parent = clean.parent_path();
  std::string name = clean.filename().string();
  if (name.empty() || name == "." || name == "..") return FileResult::failure("Refusing to delete " + p.string());
  Fd dirfd(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirfd.get() < 0) {
    if (errno == ENOENT) return {};
    return FileResult::failure(sysError("Cannot open", parent));
  }
  std::string err;
  if (!removeAt(dirfd.get(), name.c_str(), clean, err)) return FileResult::failure(err);
  return {};
}

FileResult deleteContents(const fs::path& dir, const std::function<bool(std::string_view name)>& keep) {
  // The folder itself may be a link (a relocated data folder); nothing inside is followed.
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {};
    return FileResult::failure(sysError("Cannot open", dir));
  }
  auto entries = listDirectory(dir);
  if (!entries) return FileResult::failure("Cannot read " + dir.string());
  std::string err;
  bool ok = true;
  for (const DirectoryEntry& e : *entries)
    if (!keep || !keep(e.name)) ok = removeAt(fd.get(), e.name.c_str(), dir / e.name, err) && ok;
  if (!ok) return FileResult::failure(err);
  return {};
}

// Entries describe links themselves, not their targets, and size is read for regular files only.
// Sorting by name gives a fixed order, as the file system promises none.
std::optional<std::vector<DirectoryEntry>> listDirectory(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::vector<DirectoryEntry> out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    DirectoryEntry e;
    e.name = it->path().filename().string();
    auto st = it->symlink_status(ec);
    e.isSymlink = fs::is_symlink(st);
    e.isDirectory = fs::is_directory(st);
    if (fs::is_regular_file(st)) e.size = it->file_size(ec);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return out;
}

std::optional<fs::path> createTempFile(const fs::path& dir, std::string_view prefix) {
  if (!createDirectories(dir)) return std::nullopt;
  std::string t = makeTemplate(dir, prefix);
  int fd = ::mkstemp(t.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return fs::path(t);
}

std::optional<fs::path> createTempDirectory(const fs::path& dir, std::string_view prefix) {
  if (!createDirectories(dir)) return std::nullopt;
  std::string t = makeTemplate(dir, prefix);
  if (!::mkdtemp(t.data())) return std::nullopt;
  return fs::path(t);
}

// Tries a rename, and only across file systems copies the file and then deletes the source. The
// source goes last, so a failed copy leaves it in place; a failed delete leaves both files and is
// reported.
FileResult moveFile(const fs::path& from, const fs::path& to) {
  FileResult r = createDirectories(to.parent_path());
  if (!r) return r;
  if (::rename(from.c_str(), to.c_str()) == 0) {
    syncDirectory(to.parent_path());
    return {};
  }
  if (errno != EXDEV) return FileResult::failure(sysError("Cannot move", from));
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return FileResult::failure("Cannot move across file systems: " + from.string());
  r = copyFileSynced(from, to);
  if (!r) return r;
  return deleteFile(from);
}

FileResult syncFile(const fs::path& p) {
  Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return FileResult::failure(sysError("Cannot open", p));
  if (::fsync(fd.get()) != 0) return FileResult::failure(sysError("Cannot sync", p));
  return {};
}

// Follows links. Nanoseconds are cut to whole milliseconds: 2 s and 1,999,999 ns give 2001.
std::optional<double> modificationTimeMs(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return static_cast<double>(st.st_mtim.tv_sec) * 1000.0 + static_cast<double>(st.st_mtim.tv_nsec / 1000000);
}

std::string fileUrlFromPath(const fs::path& p) {
  // encodeURI keeps "?" and "#", which would end the path part of the address.
  std::string enc = percentEncode(fs::absolute(p).lexically_normal().string(), PercentSet::Uri);
  std::string out = "file://";
  for (char c : enc) {
    if (c == '?')
      out += "%3F";
    else if (c == '#')
      out += "%23";
    else
      out += c;
  }
  return out;
}

std::optional<fs::path> pathFromFileUrl(std::string_view url) {
  constexpr std::string_view scheme = "file://";
  if (url.size() < scheme.size()) return std::nullopt;
  std::string head(url.substr(0, scheme.size()));
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  if (head != scheme) return std::nullopt;
  std::string_view rest = url.substr(scheme.size());
  // Nine characters go, not ten, so the slash that starts the path remains.
  if (rest.rfind("localhost/", 0) == 0) rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  rest = rest.substr(0, rest.find_first_of("?#"));
  auto decoded = percentDecode(rest);
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  return fs::path(*decoded);
}

// Reads to end of file instead of relying on st_size, which can be 0 for files such as those in
// /proc. Folders are turned down, and an error midway drops what was read.
std::optional<std::string> readFileBytes(const fs::path& p) {
  Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::string out;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// The byte order mark picks the encoding and is dropped; text without one is returned as it is,
// without a UTF-8 check.
std::string decodeText(std::string_view b) {
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") return std::string(b.substr(3));
  if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") return fromUtf16(b.substr(2), true);
  if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") return fromUtf16(b.substr(2), false);
  return std::string(b);
}

std::optional<std::string> readTextFile(const fs::path& p) {
  auto bytes = readFileBytes(p);
  if (!bytes) return std::nullopt;
  return decodeText(*bytes);
}

// UTF-16 is written little-endian. A code point above 0xFFFF is split: 0x1F600 less 0x10000 is
// 0xF600, whose upper bits give D83D and lower ten DE00.
std::string encodeText(std::string_view utf8, TextEncoding encoding, bool bom) {
  if (encoding == TextEncoding::Utf8) return (bom ? std::string("\xEF\xBB\xBF") : std::string()) + std::string(utf8);
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  auto unit = [&](std::uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (std::uint32_t cp : codePoints(utf8)) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

// Readers see either the old content or the new, as the target changes only by the rename. The
// temporary is made in the target's folder because rename cannot cross file systems.
FileResult writeFileAtomically(const fs::path& p, std::string_view bytes, const AtomicWriteOptions& options) {
  fs::path dir = p.parent_path();
  FileResult r = createDirectories(dir);
  if (!r) return r;
  if (dir.empty()) dir = ".";
  std::string t = makeTemplate(dir, "." + p.filename().string() + ".tmp");
  Fd fd(createAtomicTemporary(dir, t));  // 0600
  if (fd.get() < 0) return FileResult::failure(sysError("Cannot create a temporary file for", p));
  // Cleared so that a writer which fails without setting errno is reported as EIO and not with a
  // stale code.
  errno = 0;
  bool ok = writeFaultFor(p) ? (errno = ENOSPC, false)
                             : options.writer ? options.writer(fd.get(), bytes) : writeAll(fd.get(), bytes);
  int err = ok ? 0 : (errno ? errno : EIO);
  // Synced before the rename; otherwise a crash could leave the new name with missing content.
  if (ok && ::fsync(fd.get()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(t.c_str());
    return FileResult::failure(sysError("Cannot write", p, err));
  }
  // Renamed while still locked, so that no sweep can take the file between close and rename.
  if (::rename(t.c_str(), p.c_str()) != 0) {
    int renameErr = errno;
    ::unlink(t.c_str());
    return FileResult::failure(sysError("Cannot replace", p, renameErr));
  }
  fd.closeChecked();  // the bytes were synced before the rename
  syncDirectory(dir);
  return {};
}

FileResult writeTextFile(const fs::path& p, std::string_view utf8, TextEncoding encoding, bool bom) {
  return writeFileAtomically(p, encodeText(utf8, encoding, bom));
}

// Appends in place, so a failure midway can leave part of the bytes at the end of the file.
FileResult appendToFile(const fs::path& p, std::string_view bytes) {
  FileResult r = createDirectories(p.parent_path());
  if (!r) return r;
  Fd fd(::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) return FileResult::failure(sysError("Cannot open", p));
  if (!writeAll(fd.get(), bytes) || !fd.closeChecked()) return FileResult::failure(sysError("Cannot write", p));
  return {};
}

FileLock& FileLock::operator=(FileLock&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the flock
  fd_ = -1;
}

// Creates the lock file when needed and leaves it there. The lock belongs to the open descriptor,
// not to the file's existence, so a file left by an ended process blocks nobody.
FileLock FileLock::acquire(const fs::path& p, Wait wait, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return FileLock();
  };
  FileResult r = createDirectories(p.parent_path());
  if (!r) return fail(r.error);
  Fd fd(::open(p.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return fail(sysError("Cannot open", p));
  int rc;
  // With Wait::Yes the call blocks until the lock is free, and a signal restarts it; otherwise a
  // held lock gives EWOULDBLOCK at once.
  do rc = ::flock(fd.get(), LOCK_EX | (wait == Wait::Yes ? 0 : LOCK_NB));
  while (rc != 0 && errno == EINTR);
  // lockDataFolder() compares this text, so both places have to change together.
  if (rc != 0) return fail(errno == EWOULDBLOCK ? "held by another" : sysError("Cannot lock", p));
  return FileLock(fd.release());
}

void forTest_setWriteFault(std::function<bool(const fs::path&)> fails) {
  std::lock_guard lock(writeFaultMutex());
  writeFault() = std::move(fails);
}

InstanceLock lockDataFolder(const fs::path& dir, FileLock::Wait wait) {
  InstanceLock out;
  std::string why;
  out.lock = FileLock::acquire(dir / kInstanceLockName, wait, &why);
  if (out.lock) {
    // No other instance can be writing here now: every temporary left in the folder (and in
    // the member folders inside it) is a killed writer's, whatever its age.
    Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0) sweepTemporariesAt(d.get(), 0, kDataFolderSweepDepth);
    return out;
  }
  out.error = why == "held by another"
                  ? "Another copy of the application is already running with the data folder " + dir.string() +
                        ". Close it first, then start again."
                  : "The data folder " + dir.string() + " cannot be locked: " + why;
  return out;
}

FileReadStream::FileReadStream(FileReadStream&& o) noexcept : fd_(o.fd_), size_(o.size_), pos_(o.pos_) {
  o.fd_ = -1;
}

FileReadStream& FileReadStream::operator=(FileReadStream&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    size_ = o.size_;
    pos_ = o.pos_;
    o.fd_ = -1;
  }
  return *this;
}

// Drops any file opened before and resets the position to 0 through close(). size_ is the length
// at opening; later growth is not reflected.
bool FileReadStream::open(const fs::path& p) {
  close();
  fd_ = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    close();
    return false;
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void FileReadStream::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = pos_ = 0;
}

// Reads until n bytes are there, since one read call may return fewer. A shorter result means end
// of file or an error; the two look the same here. The buffer is sized to n up front.
std::string FileReadStream::read(std::size_t n) {
  std::string out;
  if (fd_ < 0) return out;
  out.resize(n);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd_, out.data() + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  pos_ += got;
  return out;
}

}  // namespace platform
