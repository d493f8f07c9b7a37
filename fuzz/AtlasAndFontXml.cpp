// Texture-atlas and bitmap-font descriptions: refused with their own errors, or read into
// regions and glyphs that lay out a text.
#include <string>

#include "FuzzSupport.h"
#include "platform/display/DisplayError.h"
#include "platform/display/text/BitmapFont.h"
#include "platform/display/text/BitmapTextLayout.h"
#include "platform/display/textures/Texture.h"
#include "platform/display/textures/TextureAtlas.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  const std::string input(fuzzsupport::text(data, size));
  // Created once and shared by all inputs, since only the descriptions vary and the picture does
  // not.
  static const TexturePtr sheet = Texture::fromColor(64, 64, 0xFFFFFFFF);
  // Only the parser's own error type counts as a refusal. Any other exception leaves the function
  // and ends the run as a finding.
  try {
    TextureAtlas atlas(sheet, input);
    for (const std::string& name : atlas.getNames()) {
      TexturePtr t = atlas.getTexture(name);
      // Names and lookups must agree: each name the atlas lists has to yield a texture.
      if (!t) fuzzsupport::fail("a listed sub-texture is missing");
      (void)t->width();
      (void)t->height();
    }
    (void)atlas.getTextures("a");
  } catch (const DisplayError&) {
  }
  // The same input is tried as a font even when the atlas refused it.
  try {
    BitmapFont font(sheet, input);
    TextLayoutOptions options;
    options.wrapWidth = 120;
    options.boxWidth = 120;
    options.boxHeight = 80;
    options.hAlign = "center";
    options.vAlign = "bottom";
    // Size 0 exercises the layout's edge case, 13 an ordinary size.
    for (double fontSize : {0.0, 13.0}) {
      const BitmapTextLayout layout = layoutBitmapText(font.data(), "Hello, 世界\n0123 abc xyz", fontSize, options);
      for (const BitmapGlyph& g : layout.glyphs) (void)font.charTexture(g.ch->id);
    }
  } catch (const BitmapFontError&) {
  }
  return 0;
}
