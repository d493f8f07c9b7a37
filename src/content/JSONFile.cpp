/*
 * Turns the result objects of the platform's file, path and JSON functions into exceptions whose
 * text names the file or path concerned.
 */
#include "content/JSONFile.h"

#include <stdexcept>
#include <string>

#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace lexoria {

platform::Value JSONFile::loadJSON(const std::filesystem::path& file) {
  auto text = platform::readTextFile(file);
  if (!text) throw std::runtime_error("cannot read " + file.string());
  auto parsed = platform::parseJson(*text);
  if (!parsed) throw std::runtime_error(file.string() + ": " + parsed.error);
  // The value is a member of a local, which a plain return would copy; the move spares copying the
  // whole tree.
  return std::move(parsed.value);
}

void JSONFile::saveJSON(const std::filesystem::path& file, const platform::Value& value) {
  auto r = platform::writeFileAtomically(file, platform::toJson(value));
  if (!r) throw std::runtime_error("cannot write " + file.string() + ": " + r.error);
}

platform::Value JSONFile::loadFromInApp(std::string_view path) {
  platform::SafePath p = platform::applicationPath(path);
  // A refused path stops here, before any file is opened.
  if (!p) throw std::runtime_error("refused package path \"" + std::string(path) + "\": " + platform::pathErrorText(p.error));
  return loadJSON(p.path);
}

}  // namespace lexoria
