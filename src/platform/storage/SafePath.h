#pragma once
// The one check for paths made from outside text (content paths, lesson ids, member ids,
// server-given names): the result always lies inside its root.
//
// Refused: empty text, absolute paths, "..", backslashes, NUL and other control characters
// (below 0x20 and 0x7F), empty segments ("a//b"). A trailing "/" is accepted only when a folder
// is meant (PathKind::Folder); "." segments are harmless and dropped. The joined path must stay
// inside the root lexically and, where it (or a parent of it) exists, also after resolving
// symbolic links.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class PathError { None, Empty, Absolute, ParentSegment, Backslash, ControlCharacter, EmptySegment, Escapes };
enum class PathKind { File, Folder };

const char* pathErrorText(PathError e);

struct SafePath {
  std::filesystem::path path;  // root / relative; empty when refused
  PathError error = PathError::None;
  bool ok() const { return error == PathError::None; }
  explicit operator bool() const { return ok(); }
};

// Checks only the text (no file system access).
PathError checkRelativePath(std::string_view relative, PathKind kind = PathKind::File);
// The same check on the path of an address: for "scheme://host/path?query#part" the path,
// percent-decoded; for a plain file path the text before any "?". A leading "/" is allowed.
PathError checkAddressPath(std::string_view address);
// Checks and joins; `root` itself is trusted.
SafePath resolveInside(const std::filesystem::path& root, std::string_view relative, PathKind kind = PathKind::File);
// Whether `p` lies inside `root` (or is it), lexically and after resolving existing links.
bool isInside(const std::filesystem::path& root, const std::filesystem::path& p);

}  // namespace platform
