#pragma once
// JSON text to and from Value. Object keys keep their order; null stays null, and an absent key
// stays absent.
//
// Writing: undefined, functions, class values and live-object references are left out of
// objects and written as null in arrays (as JSON.stringify does); a top-level one writes "null".
// Numbers that are not finite write null. Invalid UTF-8 in texts is written as U+FFFD.
// Dates: by default a Date writes its ISO 8601 text.
//
// Tagged form (`tagged`, used for stored values so that they round-trip):
//   a Date            -> {"$date": <milliseconds since the epoch>}
//   undefined         -> {"$undefined": true}   (also as an object field or array element)
//   an object whose only key starts with "$" -> {"$object": <that object>}
// Reading with `tagged` turns exactly these shapes back; anything else is plain JSON.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace platform {

struct JsonOptions {
  int indent = -1;  // -1: compact; otherwise spaces per level
  bool tagged = false;
};

struct JsonParseResult {
  Value value;             // undefined on failure
  std::string error;       // empty on success
  std::size_t errorOffset = 0;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// Nesting deeper than this is refused as an error rather than risking the stack.
inline constexpr std::size_t kJsonMaxDepth = 512;

JsonParseResult parseJson(std::string_view text, const JsonOptions& options = {});
std::string toJson(const Value& value, const JsonOptions& options = {});

}  // namespace platform
