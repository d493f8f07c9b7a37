#pragma once
// A bitmap font: a texture and its XML description. Text fields use it when their font name
// is the name it was registered under (TextField::registerBitmapFont).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/display/text/BitmapFontData.h"
#include "platform/display/textures/Texture.h"

namespace platform {

class BitmapFont {
public:
  // Throws BitmapFontError for a malformed description or a null texture.
  BitmapFont(TexturePtr texture, std::string_view xml);
  BitmapFont(TexturePtr texture, BitmapFontData data);

  const std::string& name() const { return data_.face; }
  const BitmapFontData& data() const { return data_; }
  const TexturePtr& texture() const { return texture_; }
  // The glyph's region of the texture (made once); null for an unknown or empty char.
  TexturePtr charTexture(char32_t id);
  void dispose();

private:
  TexturePtr texture_;
  BitmapFontData data_;
  std::unordered_map<char32_t, TexturePtr> chars_;
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;

}  // namespace platform
