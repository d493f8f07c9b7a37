#include "platform/storage/ValueFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/core/Trace.h"
#include "platform/data/Json.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

const JsonOptions kStored{.indent = -1, .tagged = true};

void moveAside(const fs::path& p, const std::string& why) {
  fs::path aside;
  for (int i = 1; i < 1000; ++i) {
    fs::path candidate = p;
    candidate += i == 1 ? ".corrupt" : ".corrupt-" + std::to_string(i);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) {
      aside = candidate;
      break;
    }
  }
  // A hard link keeps the bytes even if another writer races us to the name.
  if (!aside.empty() && ::link(p.c_str(), aside.c_str()) == 0 && ::unlink(p.c_str()) == 0) {
    trace("[Storage] WARNING: " + p.string() + " cannot be read (" + why + "); kept as " + aside.string());
    return;
  }
  trace("[Storage] WARNING: " + p.string() + " cannot be read (" + why + ") and could not be moved aside: " +
        std::strerror(errno));
}

struct Read {
  enum class State { Absent, Good, Unreadable, Bad } state = State::Absent;
  Value value;
  std::string bytes;
  std::string why;
};

Read readOne(const fs::path& p, const std::function<bool(const Value&)>& accepts) {
  Read out;
  auto bytes = readFileBytes(p);
  if (!bytes) {
    const int err = errno;
    if (err != ENOENT) {
      out.state = Read::State::Unreadable;
      out.why = std::strerror(err);
    }
    return out;
  }
  JsonParseResult r = parseJson(*bytes, kStored);
  if (!r.ok()) {
    out.state = Read::State::Bad;
    out.why = r.error;
    return out;
  }
  if (accepts && !accepts(r.value)) {
    out.state = Read::State::Bad;
    out.why = "unexpected content";
    return out;
  }
  out.state = Read::State::Good;
  out.value = std::move(r.value);
  out.bytes = std::move(*bytes);
  return out;
}

std::mutex& noticeMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const UnreadableValue&)>& noticeSlot() {
  static std::function<void(const UnreadableValue&)> f;
  return f;
}

void tell(const UnreadableValue& what) {
  std::function<void(const UnreadableValue&)> f;
  {
    std::lock_guard lock(noticeMutex());
    f = noticeSlot();
  }
  if (f) f(what);
}

// A second name of the file `p` now is, unique in its folder and of the temporaries' form, so that
// the start-up sweep takes it when the writer dies before it is renamed; empty when none is made.
fs::path linkAsTemporary(const fs::path& p) {
  const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  std::string t = (dir / ("." + previousGenerationOf(p).filename().string() + ".tmp.XXXXXX")).string();
  const int fd = ::mkstemp(t.data());
  if (fd < 0) return {};
  ::close(fd);
  if (::unlink(t.c_str()) != 0 || ::link(p.c_str(), t.c_str()) != 0) return {};
  return t;
}

}  // namespace

fs::path previousGenerationOf(const fs::path& p) {
  fs::path prev = p;
  prev += ".prev";
  return prev;
}

void setUnreadableValueNotice(std::function<void(const UnreadableValue&)> notice) {
  std::lock_guard lock(noticeMutex());
  noticeSlot() = std::move(notice);
}

Value readValueFile(const fs::path& p, const std::function<bool(const Value&)>& accepts) {
  Read newest = readOne(p, accepts);
  if (newest.state == Read::State::Good) return std::move(newest.value);
  // An absent file is one never written or one removed on purpose: nothing to restore.
  if (newest.state == Read::State::Absent) return {};
  if (newest.state == Read::State::Bad) moveAside(p, newest.why);
  else trace("[Storage] WARNING: cannot read " + p.string() + ": " + newest.why);

  const fs::path prevPath = previousGenerationOf(p);
  Read prev = readOne(prevPath, accepts);
  if (prev.state == Read::State::Good) {
    trace("[Storage] WARNING: " + p.string() + " is restored from its last good generation " + prevPath.string());
    if (newest.state == Read::State::Bad) {
      if (FileResult w = writeFileAtomically(p, prev.bytes); !w)
        trace("[Storage] WARNING: the restored " + p.string() + " could not be written back: " + w.error);
    }
    tell({p, true});
    return std::move(prev.value);
  }
  if (prev.state != Read::State::Absent)
    trace("[Storage] WARNING: the last generation " + prevPath.string() + " cannot be read either" +
          (prev.why.empty() ? std::string() : " (" + prev.why + ")"));
  tell({p, false});
  return {};
}

FileResult writeValueFile(const fs::path& p, const Value& value, const AtomicWriteOptions& options) {
  // The file being replaced becomes the last good generation once the new one is in place; a
  // file that does not read as a stored value is not kept as one.
  fs::path keep;
  if (auto old = readFileBytes(p); old && parseJson(*old, kStored).ok()) keep = linkAsTemporary(p);
  FileResult r = writeFileAtomically(p, toJson(value, kStored), options);
  if (keep.empty()) return r;
  if (!r || ::rename(keep.c_str(), previousGenerationOf(p).c_str()) != 0) ::unlink(keep.c_str());
  return r;
}

FileResult deleteValueFile(const fs::path& p) {
  // The earlier generation first: a file left without its own never brings an old one back.
  FileResult r = deleteFile(previousGenerationOf(p));
  if (!r) return r;
  return deleteFile(p);
}

}  // namespace platform
