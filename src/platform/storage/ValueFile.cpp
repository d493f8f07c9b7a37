#include "platform/storage/ValueFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace

Value readValueFile(const fs::path& p, const std::function<bool(const Value&)>& accepts) {
  auto bytes = readFileBytes(p);
  if (!bytes) {
    if (errno != ENOENT) trace("[Storage] WARNING: cannot read " + p.string() + ": " + std::strerror(errno));
    return {};
  }
  JsonParseResult r = parseJson(*bytes, kStored);
  if (!r.ok()) {
    moveAside(p, r.error);
    return {};
  }
  if (accepts && !accepts(r.value)) {
    moveAside(p, "unexpected content");
    return {};
  }
  return std::move(r.value);
}

FileResult writeValueFile(const fs::path& p, const Value& value, const AtomicWriteOptions& options) {
  return writeFileAtomically(p, toJson(value, kStored), options);
}

}  // namespace platform
