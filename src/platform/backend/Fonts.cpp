/*
 * Opens, measures and draws with font faces through SDL_ttf, behind handles that hide its types.
 * startFonts() must succeed before openFont(); the face it returns goes to the other calls until
 * closeFont() ends it.
 */
#include "platform/backend/Fonts.h"

#include <SDL_ttf.h>

#include "platform/backend/SdlHandles.h"

namespace platform::backend {

// Style bits go to SDL_ttf unconverted, so the values must match.
static_assert(kFontBold == TTF_STYLE_BOLD && kFontItalic == TTF_STYLE_ITALIC && kFontUnderline == TTF_STYLE_UNDERLINE);

bool startFonts(std::string& error) {
  // SDL_ttf counts its starts, so a repeated call must not add another.
  if (TTF_WasInit() || TTF_Init() == 0) return true;
  error = TTF_GetError();
  return false;
}

bool fontsStarted() { return TTF_WasInit() != 0; }

Font* openFont(const std::string& path, int points, long index, unsigned dpi, std::string& error) {
  // One dpi serves both directions, so glyphs keep their proportions.
  TTF_Font* f = TTF_OpenFontIndexDPI(path.c_str(), points, index, dpi, dpi);
  if (!f) error = TTF_GetError();
  return handle(f);
}

void closeFont(Font* font) {
  if (font) TTF_CloseFont(sdl(font));
}

void setFontStyle(Font* font, int styleBits) { TTF_SetFontStyle(sdl(font), styleBits); }

void setFontKerning(Font* font, bool on) { TTF_SetFontKerning(sdl(font), on ? 1 : 0); }

bool hasGlyph(Font* font, char32_t c) { return TTF_GlyphIsProvided32(sdl(font), c) != 0; }

bool glyphAdvance(Font* font, char32_t c, int& advance) {
  // The nulls skip the glyph's box; only the advance is wanted.
  return TTF_GlyphMetrics32(sdl(font), c, nullptr, nullptr, nullptr, nullptr, &advance) == 0;
}

int fontAscent(Font* font) { return TTF_FontAscent(sdl(font)); }

int fontDescent(Font* font) { return TTF_FontDescent(sdl(font)); }

bool textSize(Font* font, const std::string& utf8, int& width, int& height) {
  return TTF_SizeUTF8(sdl(font), utf8.c_str(), &width, &height) == 0;
}

Surface renderText(Font* font, const std::string& utf8, Color8 color) {
  const SDL_Color c{color.r, color.g, color.b, color.a};
  // A failed render yields null, which adopt() turns into an empty Surface.
  return Surface::adopt(handle(TTF_RenderUTF8_Blended(sdl(font), utf8.c_str(), c)));
}

}  // namespace platform::backend
