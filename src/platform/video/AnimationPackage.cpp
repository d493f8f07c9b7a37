/*
 * Turns the bytes of a ZIP archive into a checked animation in memory. unpack() reads every file
 * into a map from name to bytes; read() then takes the timeline from it and resolves the names it
 * gives through member(). A broken rule ends in refuse(), whose exception discards whatever was
 * built so far, so a caller gets a complete animation or none.
 */
#include "platform/video/AnimationPackage.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/archive/Archive.h"
#include "platform/data/Json.h"
#include "platform/storage/SafePath.h"

namespace platform {

namespace {

// Never returns, so code after a failed check may rely on the checked value, as member() does when
// it dereferences its iterator.
[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error("animation package: " + why); }

using Entries = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

// Every plain file of the archive by name, each name checked; folders are only checked.
Entries unpack(std::span<const std::uint8_t> bytes) {
  std::string why;
  ArchiveReader a = newArchiveReader(&why);
  if (!a) refuse(why);
  // The reader's deleter carries the library's function table, and all calls below go through it.
  const ArchiveApi& la = *a.get_deleter().api;
  // Only ZIP is enabled, so the library recognises no other archive format.
  la.archive_read_support_format_zip(a.get());
  if (la.archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
    refuse(std::string("not a ZIP archive: ") + la.archive_error_string(a.get()));
  Entries entries;
  std::uint64_t total = 0;
  archive_entry* e = nullptr;
  int r;
  while ((r = la.archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    const char* raw = la.archive_entry_pathname(e);
    std::string name = raw ? raw : "";
    const auto type = la.archive_entry_filetype(e);
    const PathKind kind = type == AE_IFDIR ? PathKind::Folder : PathKind::File;
    // Checked before folders are skipped, so a bad folder name refuses the package as well.
    if (auto err = checkRelativePath(name, kind); err != PathError::None)
      refuse("entry \"" + name + "\": " + pathErrorText(err));
    if (type == AE_IFDIR) continue;
    // Links and other special entries end here.
    if (type != AE_IFREG) refuse("entry \"" + name + "\" is not a plain file");
    if (entries.count(name)) refuse("entry \"" + name + "\" appears twice");
    std::vector<std::uint8_t>& data = entries[name];
    std::uint8_t chunk[64 * 1024];
    la_ssize_t n;
    while ((n = la.archive_read_data(a.get(), chunk, sizeof chunk)) > 0) {
      // Counts the bytes really unpacked, summed over all entries, rather than sizes the archive
      // declares. The test comes before the append, so `data` never grows past the limit.
      total += static_cast<std::uint64_t>(n);
      if (total > AnimationPackage::kMaxUnpackedBytes) refuse("more than 256 MiB of content");
      data.insert(data.end(), chunk, chunk + n);
    }
    if (n < 0) refuse("entry \"" + name + "\": " + la.archive_error_string(a.get()));
  }
  // The loop stops at any result but ARCHIVE_OK, and only the regular end is accepted; even a
  // warning on a header refuses the archive.
  if (r != ARCHIVE_EOF) refuse(std::string("broken archive: ") + la.archive_error_string(a.get()));
  return entries;
}

// A name the timeline gives: checked like an entry name and present in the archive.
const std::vector<std::uint8_t>& member(const Entries& entries, const Value& name, const char* what) {
  if (!name.isString()) refuse(std::string(what) + " is not a name");
  if (auto err = checkRelativePath(name.asString()); err != PathError::None)
    refuse(std::string(what) + " \"" + name.asString() + "\": " + pathErrorText(err));
  auto it = entries.find(name.asString());
  if (it == entries.end()) refuse(std::string(what) + " \"" + name.asString() + "\" is not in the package");
  return it->second;
}

int side(const Value& timeline, const char* key) {
  const double v = timeline[key].asNumber(0);
  // The range test is negated so that NaN fails too. 1920 passes; 0, 4097 and 12.5 are refused.
  if (!(v >= 1 && v <= AnimationPackage::kMaxSide) || v != std::floor(v))
    refuse(std::string("\"") + key + "\" must be a whole number from 1 to 4096");
  return static_cast<int>(v);
}

}  // namespace

AnimationPackage AnimationPackage::read(std::span<const std::uint8_t> bytes) {
  Entries entries = unpack(bytes);
  auto t = entries.find("timeline.json");
  if (t == entries.end()) refuse("no timeline.json");
  JsonParseResult parsed = parseJson(std::string_view(reinterpret_cast<const char*>(t->second.data()), t->second.size()));
  if (!parsed) refuse("timeline.json: " + parsed.error);
  const Value& timeline = parsed.value;
  if (!timeline.isObject()) refuse("timeline.json is not an object");
  if (timeline["format"].asString() != "lexoria-animation" || timeline["version"].asNumber(0) != 1)
    refuse("timeline.json is not format \"lexoria-animation\" version 1");

  AnimationPackage p;
  p.width = side(timeline, "width");
  p.height = side(timeline, "height");
  // Without the key the default of 24 stays.
  if (timeline.has("frameRate")) {
    p.frameRate = timeline["frameRate"].asNumber(0);
    if (!(p.frameRate > 0 && p.frameRate <= kMaxFrameRate)) refuse("\"frameRate\" must lie above 0 and at most 120");
  }
  const Value& frames = timeline["frames"];
  if (!frames.isArray() || frames.arr().empty()) refuse("\"frames\" must be a list of at least one frame");
  std::map<std::string, TexturePtr, std::less<>> pictures;
  for (const Value& f : frames.arr()) {
    const Value& name = f["picture"];
    const auto& data = member(entries, name, "picture");
    // The map entry is null the first time a name comes up, and only then is the picture decoded.
    // Later frames with the same name share that texture.
    TexturePtr& picture = pictures[name.asString()];
    if (!picture) picture = Texture::fromBytes(data.data(), data.size(), name.asString());
    const double hold = f.has("hold") ? f["hold"].asNumber(0) : 1;
    // The limit covers the frames already collected: after 99990 frames a hold of 10 just fits and
    // 11 is refused.
    if (!(hold >= 1) || hold != std::floor(hold) || p.frames.size() + static_cast<std::size_t>(hold) > kMaxTimelineFrames)
      refuse("\"hold\" must be a whole number of at least 1, and the timeline at most 100000 frames");
    // A hold of 3 adds the same pointer three times, which at 24 frames a second shows the picture
    // for 0.125 s.
    p.frames.insert(p.frames.end(), static_cast<std::size_t>(hold), picture);
  }
  if (timeline.has("sound")) {
    const auto& data = member(entries, timeline["sound"], "sound");
    p.sound = Sound::fromMp3(data);
  }
  return p;
}

}  // namespace platform
