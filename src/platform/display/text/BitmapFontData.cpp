/*
 * Turns an XML font description into a table of characters, throwing at the first thing it cannot
 * accept, so a caller gets a complete table or none. Attribute values pass through one numeric
 * helper, except for the face name and page file, which are taken as text. Characters are read
 * before kernings because each kerning amount is stored inside a character's entry.
 */
#include "platform/display/text/BitmapFontData.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>

#include "platform/data/Xml.h"

namespace platform {

namespace {

// The fallback serves only an absent optional attribute; one that is present but empty or not
// numeric throws even when it is optional.
double number(const pugi::xml_node& node, const char* name, bool required, double fallback = 0) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) {
    if (required)
      throw BitmapFontError(std::string("bitmap font: <") + node.name() + "> lacks the attribute \"" +
                            name + "\"");
    return fallback;
  }
  const char* text = a.value();
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // strtod stops at the first character it cannot use, so "12px" reads as 12, while "", "abc",
  // "nan" and "inf" are refused.
  if (end == text || !std::isfinite(v))
    throw BitmapFontError(std::string("bitmap font: <") + node.name() + "> attribute \"" + name +
                          "\" is not a number: \"" + text + "\"");
  return v;
}

}  // namespace

BitmapFontData parseBitmapFontXml(std::string_view xml) {
  // Runs on the raw text, so input that nests too deeply is refused before a tree is built from
  // it.
  if (!platform::xmlDepthWithin(xml))
    throw BitmapFontError("bitmap font: the description nests deeper than " + std::to_string(platform::kMaxXmlDepth) +
                          " levels");
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed)
    throw BitmapFontError(std::string("bitmap font: the description is not well-formed XML (") +
                          parsed.description() + " at offset " + std::to_string(parsed.offset) + ")");
  pugi::xml_node font = doc.child("font");
  if (!font) throw BitmapFontError("bitmap font: the description has no <font> root element");

  BitmapFontData data;
  pugi::xml_node info = font.child("info");
  pugi::xml_node common = font.child("common");
  if (!info) throw BitmapFontError("bitmap font: <info> is missing");
  if (!common) throw BitmapFontError("bitmap font: <common> is missing");
  data.face = info.attribute("face").value();
  // A negative size counts by its magnitude, -32 as 32. Zero is refused below because the layout
  // divides by this value.
  data.size = std::fabs(number(info, "size", true));
  data.lineHeight = number(common, "lineHeight", true);
  data.base = number(common, "base", false, data.lineHeight);
  if (data.size <= 0) throw BitmapFontError("bitmap font: <info> size must not be 0");
  data.pageFile = font.child("pages").child("page").attribute("file").value();

  pugi::xml_node chars = font.child("chars");
  if (!chars) throw BitmapFontError("bitmap font: <chars> is missing");
  for (pugi::xml_node c : chars.children("char")) {
    BitmapChar ch;
    double id = number(c, "id", true);
    // Checked before the cast, since converting a double outside the range of char32_t is
    // undefined. The limit is the last Unicode code point.
    if (id < 0 || id > 0x10FFFF) throw BitmapFontError("bitmap font: <char> id out of range");
    ch.id = static_cast<char32_t>(id);
    ch.x = number(c, "x", true);
    ch.y = number(c, "y", true);
    ch.width = number(c, "width", true);
    ch.height = number(c, "height", true);
    ch.xOffset = number(c, "xoffset", false);
    ch.yOffset = number(c, "yoffset", false);
    ch.xAdvance = number(c, "xadvance", true);
    if (ch.width < 0 || ch.height < 0)
      throw BitmapFontError("bitmap font: <char> id " + std::to_string(ch.id) + " has a negative size");
    // A repeated id replaces the earlier entry.
    data.chars[ch.id] = ch;
  }
  for (pugi::xml_node k : font.child("kernings").children("kerning")) {
    double first = number(k, "first", true), second = number(k, "second", true);
    if (first < 0 || first > 0x10FFFF || second < 0 || second > 0x10FFFF)
      throw BitmapFontError("bitmap font: <kerning> character out of range");
    double amount = number(k, "amount", true);
    // The amount goes to the second character, keyed by the first, because the layout looks back
    // from each glyph to the one before it. First 65, second 86, amount -2 becomes
    // chars[86].kernings[65] = -2. A pair whose second character is not in the table is dropped.
    auto it = data.chars.find(static_cast<char32_t>(second));
    if (it != data.chars.end()) it->second.kernings[static_cast<char32_t>(first)] = amount;
  }
  return data;
}

}  // namespace platform
