#pragma once
// One stored value per file: a Value as JSON in the tagged form of platform/data/Json.h (dates
// as {"$date": ms}, undefined as {"$undefined": true}), written atomically, 0600.
#include <filesystem>
#include <functional>

#include "platform/core/Value.h"
#include "platform/storage/Files.h"

namespace platform {

// Undefined when the file is absent or unreadable. A file whose text is not a stored value, or
// whose value `accepts` refuses, is moved aside as "<name>.corrupt" (or "<name>.corrupt-2", …
// when that exists), a warning is traced, and it reads as undefined: its bytes are never lost
// or overwritten.
Value readValueFile(const std::filesystem::path& p, const std::function<bool(const Value&)>& accepts = {});

FileResult writeValueFile(const std::filesystem::path& p, const Value& value, const AtomicWriteOptions& options = {});

}  // namespace platform
