#pragma once
// The font rasteriser: TrueType/OpenType faces opened at a size, their glyph coverage and
// metrics, and lines of text drawn into pixel buffers. It has no fallback of its own: the text
// layout splits text into runs by coverage.
#include <string>

#include "platform/backend/Pixels.h"
#include "platform/backend/Render.h"

namespace platform::backend {

struct Font;  // an opened face at one size

// Style bits; those a face has no file for are drawn synthetically.
enum FontStyle : int { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4 };

// Starts the rasteriser once; false (and `error`) when it cannot.
bool startFonts(std::string& error);
bool fontsStarted();
// The face at `index` of the file at `points` points and `dpi` dots per inch; null (and `error`).
Font* openFont(const std::string& path, int points, long index, unsigned dpi, std::string& error);
void closeFont(Font* font);
void setFontStyle(Font* font, int styleBits);
void setFontKerning(Font* font, bool on);

bool hasGlyph(Font* font, char32_t c);
// The glyph's advance in pixels; false when the face cannot tell.
bool glyphAdvance(Font* font, char32_t c, int& advance);
int fontAscent(Font* font);
int fontDescent(Font* font);  // negative below the baseline
// The width and height of a line of UTF-8 text; false on failure.
bool textSize(Font* font, const std::string& utf8, int& width, int& height);
// A line of UTF-8 text antialiased in the colour on transparent pixels; empty on failure.
Surface renderText(Font* font, const std::string& utf8, Color8 color);

}  // namespace platform::backend
