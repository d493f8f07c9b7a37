// Stored value files: a file that reads is written back and reads the same; one that does not
// is moved aside, never left in place or lost.
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "platform/storage/ValueFile.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
  static const fs::path dir = createTempDirectory(fs::temp_directory_path(), "lexoria-fuzz-values").value();
  return dir;
}
const JsonOptions kStored{.indent = -1, .tagged = true};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  const fs::path file = folder() / "qvapp_values";
  if (!writeFileAtomically(file, fuzzsupport::text(data, size))) fuzzsupport::fail("cannot write the input");
  const Value v = readValueFile(file);
  if (v.isUndefined()) {
    // Unreadable (or an undefined value): the bytes are kept aside, or the file stays when it
    // holds the tagged undefined.
    if (fs::exists(file) && parseJson(fuzzsupport::text(data, size), kStored).ok()) {
      deleteRecursively(file);
    } else if (fs::exists(file)) {
      fuzzsupport::fail("an unreadable value file stayed in place");
    }
  } else {
    if (fuzzsupport::text(data, size).find('\0') != std::string_view::npos)
      fuzzsupport::fail("a value file with a NUL byte was read");
    if (!writeValueFile(file, v)) fuzzsupport::fail("cannot write a value that was read");
    const Value back = readValueFile(file);
    if (toJson(back, kStored) != toJson(v, kStored)) fuzzsupport::fail("a value file does not round-trip");
  }
  // Corrupt copies pile up by design; the folder starts empty for the next input.
  const auto entries = listDirectory(folder());
  for (const auto& e : entries.value()) deleteRecursively(folder() / e.name);
  return 0;
}
