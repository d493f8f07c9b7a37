#pragma once
// Named TrueType/OpenType faces for text fields. Faces are looked up in fixed Debian font paths
// (fontconfig's match only when none of them exists); opened fonts are cached per face, size and cut.
// The font rasteriser has no fallback of its own, so text is split into runs by glyph coverage
// and glyphs that the face lacks come from the fallback faces.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace platform::backend {
struct Font;
}

namespace platform {

struct FontSource {
  std::string path;
  long index = 0;  // face index inside a collection (.ttc)
};

class FontRegistry {
public:
  static constexpr const char* kJapanese = "StandardJapaneseFont";
  static constexpr const char* kEnglish = "StandardEnglishFont";
  static constexpr const char* kTeachingLight = "PronunciationTeachingFontLight";
  static constexpr const char* kTeachingRegular = "PronunciationTeachingFontRegular";
  static constexpr const char* kTeachingMedium = "PronunciationTeachingFontMedium";
  static constexpr const char* kTeachingBold = "PronunciationTeachingFontBold";
  static constexpr const char* kFallbackPhonetic = "FallbackPhoneticFont";
  static constexpr const char* kFallbackSymbols = "FallbackSymbolFont";

  struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    backend::Font* font = nullptr;
  };

  static FontRegistry& shared();

  FontRegistry();
  ~FontRegistry();
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  // Registers or replaces a face; without a bold file the bold cut is a synthetic bold.
  void registerFace(const std::string& name, FontSource regular,
                    std::optional<FontSource> bold = std::nullopt);
  // The application's faces and the two fallback faces from the installed font packages.
  // Returns the names whose files were not found (each also traced).
  std::vector<std::string> registerEmbeddedFaces();
  bool hasFace(const std::string& name) const;
  std::vector<std::string> faceNames() const;

  // Face used for an unknown name.
  void setDefaultFace(std::string name) { defaultFace_ = std::move(name); }
  const std::string& defaultFace() const { return defaultFace_; }
  void setFallbackFaces(std::vector<std::string> names) { fallbacks_ = std::move(names); }
  const std::vector<std::string>& fallbackFaces() const { return fallbacks_; }

  // A cached open font (size in logical pixels, 1/8 px steps); null when neither the face nor
  // the default face can be opened.
  backend::Font* font(const std::string& face, double size, bool bold, bool italic = false, bool underline = false);

  // Splits text into runs of one font each: a character goes to the face when it has the glyph,
  // else to the first fallback face that has it, else to the face (drawn as a box).
  std::vector<Run> splitByCoverage(const std::u32string& text, const std::string& face, double size,
                                   bool bold, bool italic = false, bool underline = false);

  // Closes every cached font (they are reopened on demand).
  void clearCache();
  std::size_t cachedFontCount() const;
  // Changes whenever an open font may have been closed: a layout made under another generation
  // holds fonts that may be gone.
  std::uint64_t fontGeneration() const { return generation_; }

  // First existing file of the candidates, else fontconfig's best match for the pattern.
  static std::optional<FontSource> locate(const std::vector<std::string>& candidates,
                                          const std::string& fcPattern);

private:
  struct Face {
    FontSource regular;
    std::optional<FontSource> bold;
  };
  std::map<std::string, Face, std::less<>> faces_;
  std::map<std::tuple<std::string, int, int>, backend::Font*> fonts_;  // face, size, style bits
  std::uint64_t generation_ = 0;
  std::string defaultFace_ = kJapanese;
  std::vector<std::string> fallbacks_ = {kFallbackPhonetic, kFallbackSymbols};
};

}  // namespace platform
