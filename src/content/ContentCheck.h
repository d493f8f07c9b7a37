#pragma once
// What a downloaded or cached content file must be before it is used: a picture that decodes,
// an XML or JSON document that parses, a sound or movie that opens, an archive whose entries can
// all be listed. A body cut short at the connection's close has no length to compare with; its
// kind is what shows it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lexoria {

enum class ContentKind { Picture, Xml, Json, Sound, Movie, Archive, Other };

// By the content path's extension (".atf" pictures are PNG or JPEG inside).
ContentKind contentKindOf(std::string_view contentPath);
const char* contentKindName(ContentKind kind);

// Empty when the file is a readable one of its kind (always for Other); otherwise why not. A
// sound must be whole (see mp3StreamError) and a picture must end as its format ends.
std::string checkContentFile(const std::filesystem::path& file, ContentKind kind);

// Empty when the bytes are an MPEG audio stream read to its end: an optional ID3v2 tag, then
// whole frames up to the end (or an ID3v1 tag), as many as a Xing or Info header announces.
std::string mp3StreamError(std::string_view bytes);

// A mark on a cached file that it passed the check as it is now (its size and modification
// time), so that a later use needs one look-up instead of a decode. Kept in an extended attribute;
// where the file system has none, the check runs again.
void markContentChecked(const std::filesystem::path& file);
bool contentCheckedMark(const std::filesystem::path& file);

}  // namespace lexoria
