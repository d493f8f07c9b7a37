/*
 * Pairs a texture with a parsed font description and cuts glyph regions out of the texture on
 * request, keeping each region so that repeated requests share one texture object.
 */
#include "platform/display/text/BitmapFont.h"

namespace platform {

BitmapFont::BitmapFont(TexturePtr texture, std::string_view xml)
    : BitmapFont(std::move(texture), parseBitmapFontXml(xml)) {}

BitmapFont::BitmapFont(TexturePtr texture, BitmapFontData data)
    : texture_(std::move(texture)), data_(std::move(data)) {
  // Reads the member because the parameter has already been moved from.
  if (!texture_) throw BitmapFontError("bitmap font: no texture for \"" + data_.face + "\"");
}

TexturePtr BitmapFont::charTexture(char32_t id) {
  if (auto it = chars_.find(id); it != chars_.end()) return it->second;
  const BitmapChar* c = data_.find(id);
  // This null is not cached, so such characters are looked up again on each call.
  if (!c || c->width <= 0 || c->height <= 0 || !texture_) return nullptr;
  TexturePtr t = Texture::fromTexture(texture_, Rectangle{c->x, c->y, c->width, c->height});
  chars_[id] = t;
  return t;
}

void BitmapFont::dispose() {
  chars_.clear();
  if (texture_) texture_->dispose();
}

}  // namespace platform
