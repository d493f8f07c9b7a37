/*
 * Cuts one texture into named sub-textures, from an XML description or one region at a time. The
 * XML constructor first has the other constructor check the texture, then parse() validates each
 * element and passes it to addRegion(), which stores a sub-texture of texture_ in the name-ordered
 * map that the lookups read. An error in the XML throws out of the constructor, so no half-filled
 * atlas reaches the caller.
 */
#include "platform/display/textures/TextureAtlas.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/data/Xml.h"
#include "platform/display/DisplayError.h"

namespace platform {

namespace {

// An absent attribute reads as `fallback`; a present one must be a finite number.
double number(const pugi::xml_node& n, const char* attr, const std::string& name, bool required, double fallback = 0) {
  pugi::xml_attribute a = n.attribute(attr);
  if (!a) {
    if (required) throw DisplayError("texture atlas: sub-texture \"" + name + "\" has no " + attr);
    return fallback;
  }
  const char* s = a.value();
  char* end = nullptr;
  // strtod leaves errno alone on success, so an ERANGE left by an earlier call would make a good
  // number look out of range.
  errno = 0;
  double v = std::strtod(s, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Text left after the number, as in "12px", is refused, and so are "nan" and "inf", which strtod
  // itself accepts.
  if (end == s || !end || *end != '\0' || errno == ERANGE || !std::isfinite(v))
    throw DisplayError("texture atlas: sub-texture \"" + name + "\" has a bad " + attr + " \"" + s + "\"");
  return v;
}

}  // namespace

TextureAtlas::TextureAtlas(TexturePtr texture) : texture_(std::move(texture)) {
  if (!texture_) throw DisplayError("texture atlas without a texture");
}

TextureAtlas::TextureAtlas(TexturePtr texture, const std::string& xml) : TextureAtlas(std::move(texture)) { parse(xml); }

void TextureAtlas::parse(const std::string& xml) {
  if (!platform::xmlDepthWithin(xml)) throw DisplayError("texture atlas: elements nested too deep");
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
  if (!res) throw DisplayError(std::string("texture atlas: malformed XML: ") + res.description());
  pugi::xml_node root = doc.child("TextureAtlas");
  if (!root) throw DisplayError("texture atlas: no TextureAtlas element");
  double scale = texture_->scale();
  double texW = texture_->width(), texH = texture_->height();
  for (pugi::xml_node n : root.children("SubTexture")) {
    pugi::xml_attribute nameAttr = n.attribute("name");
    if (!nameAttr || !*nameAttr.value()) throw DisplayError("texture atlas: a sub-texture has no name");
    std::string name = nameAttr.value();
    // Pixels become points here: at scale 2, x="64" gives 32, which can be compared with texW and
    // texH.
    double x = number(n, "x", name, true) / scale, y = number(n, "y", name, true) / scale;
    double w = number(n, "width", name, true) / scale, h = number(n, "height", name, true) / scale;
    if (w < 0 || h < 0) throw DisplayError("texture atlas: sub-texture \"" + name + "\" has a negative size");
    // A small tolerance: exporters round the last pixel.
    if (x < 0 || y < 0 || x + w > texW + 0.5 || y + h > texH + 0.5)
      throw DisplayError("texture atlas: sub-texture \"" + name + "\" lies outside the picture");
    double fx = number(n, "frameX", name, false) / scale, fy = number(n, "frameY", name, false) / scale;
    double fw = number(n, "frameWidth", name, false) / scale, fh = number(n, "frameHeight", name, false) / scale;
    std::optional<Rectangle> frame;
    // Without a positive width and height the frame is dropped, along with any frameX and frameY.
    if (fw > 0 && fh > 0) frame = Rectangle{fx, fy, fw, fh};
    bool rotated = n.attribute("rotated").as_bool(false);
    addRegion(name, {x, y, w, h}, frame, rotated);
  }
}

TexturePtr TextureAtlas::getTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

std::vector<TexturePtr> TextureAtlas::getTextures(const std::string& prefix) const {
  std::vector<TexturePtr> out;
  // Names sort by character, so "walk_10" comes before "walk_2"; an empty prefix matches every
  // name.
  for (const auto& [name, t] : textures_)
    if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(t);
  return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& [name, t] : textures_)
    if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
  return out;
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame,
                             bool rotated) {
  // A name already in the map gets the new sub-texture; whoever holds the old one keeps it.
  textures_[name] = Texture::fromTexture(texture_, region, frame, rotated);
}

void TextureAtlas::removeRegion(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) textures_.erase(it);
}

void TextureAtlas::dispose() {
  // Sub-textures keep their parent alive, so the map lets go of them first; otherwise
  // texture_->dispose() would find them still holding it and keep the pixels.
  textures_.clear();
  if (texture_) texture_->dispose();
}

}  // namespace platform
