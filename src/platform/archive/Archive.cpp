/*
 * Opens libarchive on demand and makes readers that carry its function table, so that each reader
 * is freed through the same table that created it.
 */
#include "platform/archive/Archive.h"

#include "platform/core/SharedLibrary.h"

namespace platform {

namespace {

// The soname the headers describe (libarchive 3).
constexpr const char* kLibarchive = "libarchive.so.13";

std::string take(void* library, ArchiveApi& api) {
#define LEXORIA_ARCHIVE_TAKE(name) LEXORIA_TAKE_FUNCTION(kLibarchive, name)
  // Expands to one lookup per name in the header's list, so a function added there gets both its
  // pointer in ArchiveApi and its lookup here.
  LEXORIA_ARCHIVE_FUNCTIONS(LEXORIA_ARCHIVE_TAKE)
#undef LEXORIA_ARCHIVE_TAKE
  return {};
}

}  // namespace

const ArchiveApi* libarchive(std::string* why) {
  static LazyLibrary<ArchiveApi> lib(kLibarchive, take);
  return lib.get(why);
}

ArchiveReader newArchiveReader(std::string* why) {
  const ArchiveApi* api = libarchive(why);
  // The null table is harmless, because unique_ptr does not call its deleter for a null pointer.
  if (!api) return ArchiveReader(nullptr, ArchiveReaderFree{nullptr});
  archive* a = api->archive_read_new();
  if (!a && why) *why = "libarchive cannot make a reader";
  return ArchiveReader(a, ArchiveReaderFree{api});
}

}  // namespace platform
