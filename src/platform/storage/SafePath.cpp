#include "platform/storage/SafePath.h"

#include <system_error>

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
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return PathError::ControlCharacter;
    if (c == '\\') return PathError::Backslash;
  }
  if (rel.front() == '/') return PathError::Absolute;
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

namespace {

bool lexicallyInside(const fs::path& root, const fs::path& p) {
  fs::path r = root.lexically_normal(), q = p.lexically_normal();
  auto ri = r.begin(), qi = q.begin();
  for (; ri != r.end(); ++ri, ++qi) {
    if (ri->empty()) continue;  // trailing separator of the root
    if (qi == q.end() || *ri != *qi) return false;
  }
  return true;
}

}  // namespace

bool isInside(const fs::path& root, const fs::path& p) {
  if (!lexicallyInside(root, p)) return false;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(root, ec))) return true;  // nothing on disk to follow yet
  fs::path realRoot = fs::weakly_canonical(root, ec);
  if (ec) return false;
  // weakly_canonical resolves the part that exists, links included.
  fs::path realP = fs::weakly_canonical(p, ec);
  if (ec) return false;
  return lexicallyInside(realRoot, realP);
}

SafePath resolveInside(const fs::path& root, std::string_view relative, PathKind kind) {
  SafePath out;
  out.error = checkRelativePath(relative, kind);
  if (!out.ok()) return out;
  std::string_view rel = relative;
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
