#pragma once
// One stored value per file: a Value as JSON in the tagged form of platform/data/Json.h (dates
// as {"$date": ms}, undefined as {"$undefined": true}), written atomically, 0600.
//
// A file keeps its last good generation beside it ("<name>.prev"): each write that replaces a
// readable file keeps the replaced one there.
#include <filesystem>
#include <functional>

#include "platform/core/Value.h"
#include "platform/storage/Files.h"

namespace platform {

// Undefined when the file is absent. A file whose text is not a stored value, or whose value
// `accepts` refuses, is moved aside as "<name>.corrupt" (or "<name>.corrupt-2", … when that
// exists) and a warning is traced: its bytes are never lost or overwritten. Its last good
// generation is then read (and written back as the file) when there is one; else it reads as
// undefined. Either way the unreadable-value notice is told.
Value readValueFile(const std::filesystem::path& p, const std::function<bool(const Value&)>& accepts = {});

FileResult writeValueFile(const std::filesystem::path& p, const Value& value, const AtomicWriteOptions& options = {});

// Removes the file and its earlier generation; success when neither is there.
FileResult deleteValueFile(const std::filesystem::path& p);

// The earlier generation's path of a stored value file.
std::filesystem::path previousGenerationOf(const std::filesystem::path& p);

// What the reader of a stored value found that it could not read.
struct UnreadableValue {
  std::filesystem::path file;
  bool restored = false;  // its last good generation was read instead
};
// Called on the reading thread for each unreadable stored value; empty: traced only.
void setUnreadableValueNotice(std::function<void(const UnreadableValue&)> notice);

}  // namespace platform
