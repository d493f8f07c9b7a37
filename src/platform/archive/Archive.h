#pragma once
// libarchive, opened on the first call of libarchive() instead of with the program: linked
// directly it pulls ten shared libraries (its compressors, XML and ICU among them) into every
// start-up, though only animation packages and downloaded archives are ever read with it. The
// functions are reached through the table; their types are those of libarchive's own headers,
// so a call is checked as a direct one.
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>

namespace platform {

// Every libarchive function the program calls.
#define LEXORIA_ARCHIVE_FUNCTIONS(X)  \
  X(archive_read_new)                 \
  X(archive_read_free)                \
  X(archive_read_support_format_zip)  \
  X(archive_read_support_format_all)  \
  X(archive_read_support_filter_all)  \
  X(archive_read_open_memory)         \
  X(archive_read_open_filename)       \
  X(archive_read_next_header)         \
  X(archive_read_data)                \
  X(archive_read_data_skip)           \
  X(archive_error_string)             \
  X(archive_entry_pathname)           \
  X(archive_entry_filetype)

struct ArchiveApi {
#define LEXORIA_ARCHIVE_POINTER(name) decltype(&::name) name = nullptr;
  LEXORIA_ARCHIVE_FUNCTIONS(LEXORIA_ARCHIVE_POINTER)
#undef LEXORIA_ARCHIVE_POINTER
};

// The library's functions, opened on the first call that succeeds (on any thread) and kept for
// the life of the process; null when the library or a function is missing, with the reason in
// *why (a later call tries again).
const ArchiveApi* libarchive(std::string* why = nullptr);

// A reader that frees itself; null when the library cannot be opened (the reason in *why) or
// libarchive cannot make one.
struct ArchiveReaderFree {
  const ArchiveApi* api;
  void operator()(archive* a) const { api->archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReaderFree>;
ArchiveReader newArchiveReader(std::string* why = nullptr);

}  // namespace platform
