/*
 * Writes ZIP archives through libarchive straight into a byte vector. makeZip() passes its entries
 * on in the given order, without checking their names, and a callback appends the packed bytes to
 * the vector. samplePackage() builds on it to put together a small animation package from a JSON
 * timeline and the stored pieces.
 */
#pragma once
// Builds ZIP archives in memory for the animation-package tests, including entries no careful
// packer would write (escaping names, links, duplicates).
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A folder's data is ignored.
struct ZipEntry {
  enum class Kind { File, Folder, Link };
  std::string name;
  std::string data;  // a link's target for Kind::Link
  Kind kind = Kind::File;
};

// Only a failure to open throws; an empty file gives an empty string.
inline std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shared package pieces in tests/support/video/data: frame1..3.png (96 by 64; red, green
// and blue, each with a white square further right) and tone_1s.mp3.
inline std::string packagePiece(const std::string& name) {
  return readFileBytes(std::string(LEXORIA_SOURCE_DIR) + "/tests/support/video/data/" + name);
}

inline std::vector<std::uint8_t> makeZip(const std::vector<ZipEntry>& entries) {
  std::vector<std::uint8_t> out;
  // Declared after out so that it is destroyed first: freeing a writer that is still open, as
  // after a throw, can flush into the callback, which appends to out.
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), &archive_write_free);
  archive_write_set_format_zip(a.get());
  // A last block of one byte's granularity means no padding after the end of the archive.
  archive_write_set_bytes_in_last_block(a.get(), 1);
  // self is the &out given to archive_write_open. Returning n reports all bytes as taken.
  auto write = [](archive*, void* self, const void* buf, size_t n) -> la_ssize_t {
    auto* v = static_cast<std::vector<std::uint8_t>*>(self);
    v->insert(v->end(), static_cast<const std::uint8_t*>(buf), static_cast<const std::uint8_t*>(buf) + n);
    return static_cast<la_ssize_t>(n);
  };
  if (archive_write_open(a.get(), &out, nullptr, write, nullptr) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(a.get()));
  for (const ZipEntry& e : entries) {
    // A fresh entry each time, so no link target or size carries over from the one before.
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> h(archive_entry_new(), &archive_entry_free);
    archive_entry_set_pathname(h.get(), e.name.c_str());
    if (e.kind == ZipEntry::Kind::Link) {
      archive_entry_set_filetype(h.get(), AE_IFLNK);
      archive_entry_set_symlink(h.get(), e.data.c_str());
      archive_entry_set_perm(h.get(), 0777);
    } else if (e.kind == ZipEntry::Kind::Folder) {
      archive_entry_set_filetype(h.get(), AE_IFDIR);
      archive_entry_set_perm(h.get(), 0755);
    } else {
      archive_entry_set_filetype(h.get(), AE_IFREG);
      archive_entry_set_perm(h.get(), 0644);
      // The size has to be set before the header is written, and the data written later is limited
      // to it.
      archive_entry_set_size(h.get(), static_cast<la_int64_t>(e.data.size()));
    }
    if (archive_write_header(a.get(), h.get()) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a.get()));
    // A link has already passed its data on as the target, so only files write content.
    if (e.kind == ZipEntry::Kind::File && !e.data.empty())
      archive_write_data(a.get(), e.data.data(), e.data.size());
  }
  // Closing writes the central directory and flushes the rest into out, so it must come before the
  // return.
  archive_write_close(a.get());
  return out;
}

// A package of the three frames, held 1, 2 and 1 frames at 10 frames per second, with the tone.
inline std::vector<std::uint8_t> samplePackage(bool withSound = true) {
  // Only the second frame names a hold: 2 frames at 10 per second keep it up for 0.2 s. The
  // sound's key and its file are both governed by withSound, so the timeline never names a missing
  // sound.
  std::vector<ZipEntry> entries = {
      {"timeline.json",
       std::string(R"({"format":"lexoria-animation","version":1,"width":96,"height":64,"frameRate":10,)") +
           R"("frames":[{"picture":"frames/1.png"},{"picture":"frames/2.png","hold":2},{"picture":"frames/3.png"}])" +
           (withSound ? R"(,"sound":"sound.mp3"})" : "}")},
      {"frames/", "", ZipEntry::Kind::Folder},
      {"frames/1.png", packagePiece("frame1.png")},
      {"frames/2.png", packagePiece("frame2.png")},
      {"frames/3.png", packagePiece("frame3.png")},
  };
  if (withSound) entries.push_back({"sound.mp3", packagePiece("tone_1s.mp3")});
  return makeZip(entries);
}

}  // namespace testsupport
