/*
 * Turns outside text into a path below a given root in two stages. The text is checked first
 * without touching the disk; the joined path is then compared with the root component by
 * component, once as written and once with symbolic links followed. resolveInside runs both stages
 * and leaves the path empty when either refuses, while isInside offers the second alone.
 */
#include "platform/storage/SafePath.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <system_error>

#include "platform/data/PercentEncoding.h"

namespace platform {

namespace fs = std::filesystem;

const char* pathErrorText(PathError e) {
  switch (e) {
    case PathError::None: return "ok";
    case PathError::Empty: return "empty path";
    case PathError::Absolute: return "absolute path";
    case PathError::ParentSegment: return "\"..\" segment";
    case PathError::Backslash: return "backslash";
    case PathError::ControlCharacter: return "control character";
    case PathError::EmptySegment: return "empty segment";
    case PathError::Escapes: return "path leaves its root";
  }
  return "invalid path";
}

PathError checkRelativePath(std::string_view rel, PathKind kind) {
  if (rel.empty()) return PathError::Empty;
  for (char ch : rel) {
    // Taken as unsigned so that UTF-8 bytes from 0x80 up pass; as negative chars they would fall
    // below 0x20.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return PathError::ControlCharacter;
    if (c == '\\') return PathError::Backslash;
  }
  if (rel.front() == '/') return PathError::Absolute;
  // Only one slash goes, before the loop would see an empty last segment: for a folder "a/"
  // passes, but "a//" becomes "a/" and is still refused.
  if (kind == PathKind::Folder && rel.size() > 1 && rel.back() == '/') rel.remove_suffix(1);
  std::size_t start = 0;
  while (true) {
    std::size_t slash = rel.find('/', start);
    std::string_view seg = rel.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg.empty()) return PathError::EmptySegment;
    if (seg == "..") return PathError::ParentSegment;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return PathError::None;
}

PathError checkAddressPath(std::string_view address) {
  std::string path;
  if (auto scheme = address.find("://"); scheme != std::string_view::npos) {
    std::string_view rest = address.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Without a "/" find gives npos, on which substr would throw; clamped to the size it yields an
    // empty path, refused as Empty.
    std::string_view raw = rest.substr(std::min(rest.find('/'), rest.size()));
    // Decoded before the check, so that "%2e%2e" counts as ".."; text that does not decode is
    // checked as it stands.
    path = percentDecode(raw).value_or(std::string(raw));
  } else {
    path = std::string(address.substr(0, address.find('?')));
  }
  std::string_view relative = path;
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return checkRelativePath(relative);
}

namespace {

// The root's components must be the first components of `p`. Comparing whole components keeps
// "/data2" out of "/data".
bool lexicallyInside(const fs::path& root, const fs::path& p) {
  fs::path r = root.lexically_normal(), q = p.lexically_normal();
  auto ri = r.begin(), qi = q.begin();
  for (; ri != r.end(); ++ri, ++qi) {
    if (ri->empty()) continue;  // trailing separator of the root
    if (qi == q.end() || *ri != *qi) return false;
  }
  return true;
}

// Resolves every symbolic link along `p` by hand: unlike weakly_canonical this also follows a
// dangling link, whose target is where a write would land.
std::optional<fs::path> physicalPath(const fs::path& p) {
  std::deque<fs::path> todo(p.begin(), p.end());
  fs::path cur;
  int links = 0;
  std::error_code ec;
  while (!todo.empty()) {
    fs::path c = todo.front();
    todo.pop_front();
    if (c.empty() || c == ".") continue;
    if (c == "/") {
      cur = "/";
      continue;
    }
    if (c == "..") {
      // `cur` is already resolved, so ".." after a link leads to the parent of the link's target,
      // not of the link.
      cur = cur.parent_path();
      continue;
    }
    fs::path next = cur / c;
    auto st = fs::symlink_status(next, ec);
    if (ec || !fs::exists(st)) {
      if (!fs::is_symlink(st)) {
        // Nothing below here exists yet: the rest joins as written.
        cur = next;
        for (const fs::path& rest : todo) cur /= rest;
        return cur.lexically_normal();
      }
    }
    if (fs::is_symlink(st)) {
      // Ends cycles such as a -> b -> a; isInside takes the missing result as outside.
      if (++links > 40) return std::nullopt;
      fs::path target = fs::read_symlink(next, ec);
      if (ec) return std::nullopt;
      // The target's parts go before the remaining ones and start from the link's folder: /r/a/x
      // with a -> ../b continues as "..", "b", "x" from /r and ends at /b/x. An absolute target
      // starts again at "/".
      todo.insert(todo.begin(), target.begin(), target.end());
      continue;
    }
    cur = next;
  }
  return cur.lexically_normal();
}

}  // namespace

bool isInside(const fs::path& root, const fs::path& p) {
  if (!lexicallyInside(root, p)) return false;
  // The root is resolved too, or a root that is itself reached through a link would not match the
  // resolved `p`.
  auto realRoot = physicalPath(fs::absolute(root));
  auto realP = physicalPath(fs::absolute(p));
  return realRoot && realP && lexicallyInside(*realRoot, *realP);
}

SafePath resolveInside(const fs::path& root, std::string_view relative, PathKind kind) {
  SafePath out;
  out.error = checkRelativePath(relative, kind);
  if (!out.ok()) return out;
  std::string_view rel = relative;
  // The check has refused empty text, so back() is valid here.
  if (rel.back() == '/') rel.remove_suffix(1);
  fs::path joined = (root / fs::path(std::string(rel))).lexically_normal();
  if (!isInside(root, joined)) {
    out.error = PathError::Escapes;
    return out;
  }
  out.path = std::move(joined);
  return out;
}

}  // namespace platform
