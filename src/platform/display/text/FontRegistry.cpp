/*
 * Maps face names to font files, opens the files on demand and caches the handles by face, size
 * and style. Faces are registered first; font() turns a name into a cached handle, and
 * splitByCoverage() uses it to collect the main and fallback fonts before sharing out the
 * characters. The registry owns the handles and hands out raw pointers. Clearing the cache or
 * replacing a face closes them and raises the generation, which tells holders to drop theirs.
 */
#include "platform/display/text/FontRegistry.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/backend/Fonts.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// The rasteriser's sizes are whole points; at 9 dpi a point is 1/8 px, so fractional sizes such as
// 46.3 px keep their look.
constexpr int kSubPixel = 8;
// Integer division, so kSubPixel has to divide 72 evenly; 8 gives exactly 9.
constexpr unsigned kDpi = 72 / kSubPixel;

// Called on a cache miss in font(), so faces can be registered before the rasteriser runs. A
// failed start throws, unlike a font file that cannot be opened, which yields null.
void ensureFonts() {
  if (std::string error; !backend::startFonts(error)) throw std::runtime_error("cannot start the font rasteriser: " + error);
}

// Covers the Unicode blocks set aside for combining marks. Marks encoded among the letters of a
// single script, such as U+3099 in the kana block, are treated as ordinary characters.
bool isCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The file fontconfig's best match for the pattern names (what fc-match prints), asked of the
// library itself.
std::optional<FontSource> fcMatch(const std::string& pattern) {
  if (pattern.empty() || !FcInit()) return std::nullopt;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!wanted) return std::nullopt;
  // Fontconfig expects both substitutions before matching: the configured rules, then defaults for
  // whatever the pattern leaves unset.
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (!match) return std::nullopt;
  std::optional<FontSource> found;
  FcChar8* file = nullptr;
  int index = 0;
  // The string belongs to the match pattern, so the path is copied into found before the pattern
  // is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = FontSource{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  std::error_code ec;
  // Fontconfig answers with its nearest font, which may be of another family, so a result here
  // does not prove that the wanted one is installed.
  if (!found || found->path.empty() || !std::filesystem::is_regular_file(found->path, ec)) return std::nullopt;
  return found;
}

}  // namespace

FontRegistry& FontRegistry::shared() {
  static FontRegistry registry;
  return registry;
}

FontRegistry::FontRegistry() = default;

FontRegistry::~FontRegistry() { clearCache(); }

void FontRegistry::clearCache() {
  ++generation_;
  // The shared registry is destroyed at program exit, when the rasteriser may already be stopped.
  // The handles are then just forgotten instead of closed.
  if (backend::fontsStarted())
    for (auto& [key, f] : fonts_) backend::closeFont(f);
  fonts_.clear();
}

void FontRegistry::registerFace(const std::string& name, FontSource regular,
                                std::optional<FontSource> bold) {
  // Registering the same files again returns before the generation changes, so existing layouts
  // stay valid.
  auto same = [](const FontSource& a, const FontSource& b) { return a.path == b.path && a.index == b.index; };
  if (auto it = faces_.find(name); it != faces_.end() && same(it->second.regular, regular) &&
                                   it->second.bold.has_value() == bold.has_value() &&
                                   (!bold || same(*it->second.bold, *bold)))
    return;  // unchanged: keep the open fonts
  // Fonts already open for this name belong to the old files.
  ++generation_;
  // Keys hold the resolved face name, so fonts opened through the default face are found too.
  // Remembered failures are also dropped, which gives the new file a fresh attempt.
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (std::get<0>(it->first) == name) {
      if (backend::fontsStarted()) backend::closeFont(it->second);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
  faces_[name] = Face{std::move(regular), std::move(bold)};
}

std::size_t FontRegistry::cachedFontCount() const {
  std::size_t n = 0;
  // Null entries stand for files that failed to open and are not counted.
  for (auto& [key, f] : fonts_)
    if (f) ++n;
  return n;
}

bool FontRegistry::hasFace(const std::string& name) const { return faces_.count(name) > 0; }

std::vector<std::string> FontRegistry::faceNames() const {
  std::vector<std::string> names;
  for (auto& [n, f] : faces_) names.push_back(n);
  return names;
}

std::optional<FontSource> FontRegistry::locate(const std::vector<std::string>& candidates,
                                               const std::string& fcPattern) {
  for (const std::string& c : candidates) {
    // "path#index" names a face inside a collection.
    auto hash = c.rfind('#');
    // The last '#' splits the text: "a.ttc#2" gives path "a.ttc" and index 2, and a suffix without
    // digits gives index 0.
    FontSource s = hash == std::string::npos ? FontSource{c, 0}
                                             : FontSource{c.substr(0, hash), std::atol(c.c_str() + hash + 1)};
    // With an error code the check reports an unreadable path as absent instead of throwing, and
    // the search moves on.
    std::error_code ec;
    if (std::filesystem::is_regular_file(s.path, ec)) return s;
  }
  return fcMatch(fcPattern);
}

std::vector<std::string> FontRegistry::registerEmbeddedFaces() {
  const std::string noto = "/usr/share/fonts/opentype/noto/";
  const std::string noto2 = "/usr/share/fonts/opentype/noto-cjk/";
  const std::string gyre = "/usr/share/texmf/fonts/opentype/public/tex-gyre/";
  const std::string gyre2 = "/usr/share/fonts/opentype/tex-gyre/";
  auto notoRegular = locate({noto + "NotoSansCJK-Regular.ttc#0", noto2 + "NotoSansCJK-Regular.ttc#0"},
                            "Noto Sans CJK JP:style=Regular");
  auto notoBold = locate({noto + "NotoSansCJK-Bold.ttc#0", noto2 + "NotoSansCJK-Bold.ttc#0"},
                         "Noto Sans CJK JP:style=Bold");
  auto scholaRegular = locate({gyre + "texgyreschola-regular.otf", gyre2 + "texgyreschola-regular.otf"},
                              "TeX Gyre Schola:style=Regular");
  auto scholaBold = locate({gyre + "texgyreschola-bold.otf", gyre2 + "texgyreschola-bold.otf"},
                           "TeX Gyre Schola:style=Bold");
  auto vlGothic = locate({"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"}, "VL PGothic");
  auto dejaVu = locate({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, "DejaVu Sans");
  auto dejaVuBold = locate({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}, "DejaVu Sans:style=Bold");

  std::vector<std::string> missing;
  auto add = [&](const char* name, const std::optional<FontSource>& regular,
                 const std::optional<FontSource>& bold) {
    // Only the regular file decides whether a name is registered. A missing bold file is not
    // reported, since font() can synthesise that cut.
    if (!regular) {
      missing.push_back(name);
      trace(std::string("[FontRegistry] no font file for ") + name);
      return;
    }
    registerFace(name, *regular, bold);
  };
  add(kJapanese, notoRegular, notoBold);
  add(kTeachingLight, notoRegular, notoBold);
  add(kTeachingRegular, notoRegular, notoBold);
  // The bold file serves as the regular cut here, with the regular file as a substitute. As no
  // separate bold file is given, asking for bold adds the synthetic style on top.
  add(kTeachingMedium, notoBold ? notoBold : notoRegular, std::nullopt);
  add(kTeachingBold, notoBold ? notoBold : notoRegular, std::nullopt);
  add(kEnglish, scholaRegular, scholaBold);
  add(kFallbackPhonetic, vlGothic, std::nullopt);
  add(kFallbackSymbols, dejaVu, dejaVuBold);
  return missing;
}

backend::Font* FontRegistry::font(const std::string& face, double size, bool bold, bool italic, bool underline) {
  auto it = faces_.find(face);
  if (it == faces_.end()) {
    if (face == defaultFace_) return nullptr;
    it = faces_.find(defaultFace_);
    if (it == faces_.end()) return nullptr;
  }
  // Converts pixels to eighths: 46.3 gives 370.4, rounded to 370, which is 46.25 px. The lower
  // limit of 1 keeps zero and negative sizes usable.
  int pt = std::max(1, static_cast<int>(std::lround(size * kSubPixel)));
  const int style = (bold ? backend::kFontBold : 0) | (italic ? backend::kFontItalic : 0) |
                    (underline ? backend::kFontUnderline : 0);
  // Uses the resolved name, not the requested one, so all unknown names share the default face's
  // fonts.
  auto key = std::make_tuple(it->first, pt, style);
  if (auto f = fonts_.find(key); f != fonts_.end()) return f->second;

  ensureFonts();
  const Face& fc = it->second;
  const FontSource& src = bold && fc.bold ? *fc.bold : fc.regular;
  std::string error;
  backend::Font* f = backend::openFont(src.path, pt, src.index, kDpi, error);
  if (!f) {
    // Remembered, so a broken file is neither retried nor reported on every layout.
    trace("[FontRegistry] cannot open " + src.path + ": " + error);
    fonts_[key] = nullptr;
    return nullptr;
  }
  // A face with a bold file gets it as is; the others get the rasteriser's synthetic styles.
  const int synthetic = style & ~((bold && fc.bold) ? backend::kFontBold : 0);
  if (synthetic) backend::setFontStyle(f, synthetic);
  // Runs are placed by their measured widths; kerning across run ends is not kept anyway.
  backend::setFontKerning(f, false);
  fonts_[key] = f;
  return f;
}

// The runs are half-open, in text order and without gaps, so together they cover the whole text.
// The result is empty for empty text or when the main font is unavailable.
std::vector<FontRegistry::Run> FontRegistry::splitByCoverage(const std::u32string& text,
                                                             const std::string& face, double size,
                                                             bool bold, bool italic, bool underline) {
  std::vector<Run> runs;
  backend::Font* primary = font(face, size, bold, italic, underline);
  if (!primary) return runs;
  std::vector<backend::Font*> fallbacks;
  for (const std::string& name : fallbacks_) {
    // The hasFace() test matters because font() would answer an unregistered name with the default
    // face, which would then pose as a fallback.
    if (name == face || !hasFace(name)) continue;
    if (backend::Font* f = font(name, size, bold, italic, underline)) fallbacks.push_back(f);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    backend::Font* chosen = primary;
    // Control characters such as line breaks go to the main font without a glyph lookup.
    bool control = c < 0x20;
    if (!control && !backend::hasGlyph(primary, c)) {
      // A combining mark stays with its base character's font when that font has it.
      if (isCombiningMark(c) && !runs.empty() && backend::hasGlyph(runs.back().font, c)) {
        chosen = runs.back().font;
      } else {
        for (backend::Font* f : fallbacks) {
          if (backend::hasGlyph(f, c)) {
            chosen = f;
            break;
          }
        }
      }
    }
    // Extends the last run while the font stays the same: two characters in the main font and a
    // third in a fallback give {0, 2} and {2, 3}.
    if (!runs.empty() && runs.back().font == chosen && runs.back().end == i) runs.back().end = i + 1;
    else runs.push_back({i, i + 1, chosen});
  }
  return runs;
}

}  // namespace platform
