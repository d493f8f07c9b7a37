/*
 * Follows text from formatted spans to pixels. TextLayouter::layout turns spans into lines with
 * widths, a text size and bounds, and TextLayouter::render draws such a layout, or a band of its
 * rows, into a surface. Open fonts come from a FontRegistry, which hands characters the requested
 * face lacks to a fallback face. Most tests share one registry, so the test that replaces a face
 * registers the embedded ones again before it ends; the test without fonts uses a registry of its
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/backend/Fonts.h"
#include "platform/core/Trace.h"
#include "platform/display/text/FontRegistry.h"
#include "platform/display/text/LineBreaker.h"
#include "platform/display/text/TextLayout.h"
#include "platform/display/text/Utf8.h"

namespace backend = platform::backend;
using platform::FontRegistry;
using platform::TextFormat;
using platform::TextLayouter;
using platform::TextLayoutOptions;
using platform::TextSpan;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    auto missing = FontRegistry::shared().registerEmbeddedFaces();
    ASSERT_TRUE(missing.empty()) << "font packages missing (scripts/install-deps.sh)";
  }
  // Builds a single regular-weight span; tests that need mixed faces, weights or colours assemble
  // their own list.
  static std::vector<TextSpan> spans(const std::string& t, double size = 40,
                                     const char* face = FontRegistry::kJapanese) {
    return {TextSpan{t, TextFormat{face, size, 0x3F3430, false}}};
  }
};

// Line offsets count UTF-32 characters of the laid-out text and exclude the end, so the slice is
// taken before converting to UTF-8. Cutting the UTF-8 string with them would split Japanese
// characters.
std::string lineText(const platform::TextLayout& l, std::size_t i) {
  return platform::u32ToUtf8(l.text.substr(l.lines[i].begin, l.lines[i].end - l.lines[i].begin));
}

}  // namespace

TEST_F(TextLayoutTest, PhoneticSymbolsComeFromTheFallbackFace) {
  auto& reg = FontRegistry::shared();
  std::u32string t = platform::utf8ToU32("cat [kæt] ʃɪp ˈəʊ");
  auto runs = reg.splitByCoverage(t, FontRegistry::kJapanese, 40, false);
  // Runs can be matched by pointer because the registry returns the same open font for the same
  // face, size and cut. Both lookups must therefore repeat the 40 and false given to the split.
  backend::Font* primary = reg.font(FontRegistry::kJapanese, 40, false);
  backend::Font* phonetic = reg.font(FontRegistry::kFallbackPhonetic, 40, false);
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(phonetic, nullptr);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().font, primary);
  bool sawFallback = false;
  for (auto& r : runs) {
    for (std::size_t i = r.begin; i < r.end; ++i) {
      // Every character lands in a font that has its glyph.
      EXPECT_TRUE(backend::hasGlyph(r.font, t[i])) << std::hex << static_cast<unsigned>(t[i]);
      // The phonetic letter in "kæt" is left out here: the test requires some font to have it but
      // does not say which one.
      if (t[i] == U'ʃ' || t[i] == U'ɪ' || t[i] == U'ˈ' || t[i] == U'ə' || t[i] == U'ʊ') {
        EXPECT_EQ(r.font, phonetic);
        sawFallback = true;
      }
    }
  }
  // Without this flag the pointer check could pass by not being reached at all.
  EXPECT_TRUE(sawFallback);
}

TEST_F(TextLayoutTest, FontsAreCachedPerFaceSizeAndCut) {
  auto& reg = FontRegistry::shared();
  // Sizes are fractional, so 49.6 and 44.7 must stay separate cache entries and not be rounded
  // together.
  backend::Font* a = reg.font(FontRegistry::kEnglish, 49.6, true);
  EXPECT_EQ(reg.font(FontRegistry::kEnglish, 49.6, true), a);
  EXPECT_NE(reg.font(FontRegistry::kEnglish, 49.6, false), a);
  EXPECT_NE(reg.font(FontRegistry::kEnglish, 44.7, true), a);
  // Registering the same files again keeps the open fonts; other files replace them.
  std::size_t open = reg.cachedFontCount();
  reg.registerEmbeddedFaces();
  EXPECT_EQ(reg.cachedFontCount(), open);
  // Adding a face opens no font, so this line cannot hide the drop in the count that is checked
  // below.
  reg.registerFace("Other", {"/nonexistent.ttf", 0});
  // Pointing the English face at another file closes its three open fonts: 49.6 bold, 49.6 regular
  // and 44.7 bold. The pointer held in a must not be used from here on.
  reg.registerFace(FontRegistry::kEnglish, {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0});
  EXPECT_LT(reg.cachedFontCount(), open);  // the old English fonts were closed
  // The registry outlives this test, so the English face is put back for the tests that follow.
  reg.registerEmbeddedFaces();
  // An unknown face name draws in the default face.
  EXPECT_EQ(reg.font("NoSuchFace", 30, false), reg.font(FontRegistry::kJapanese, 30, false));
}

TEST_F(TextLayoutTest, WrappedJapaneseRespectsWidthAndLineStartRule) {
  TextLayouter layouter;
  const std::string text = "きょうはとてもいい天気ですね。あしたは、雨がふるでしょう。「かさ」をわすれずに。";
  // At 40 px a full-width character takes about 40 px, so these widths hold roughly five to eight
  // characters with varying room to spare. The line ends thus fall on different characters,
  // punctuation and brackets among them.
  for (double width : {200.0, 241.0, 283.0, 330.0}) {
    TextLayoutOptions o;
    o.wrapWidth = width;
    auto l = layouter.layout(spans(text), o);
    ASSERT_GT(l.lines.size(), 1u);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
      // One pixel of slack covers rounding of glyph advances.
      EXPECT_LE(l.lines[i].width, width + 1) << i;
      std::u32string line = platform::utf8ToU32(lineText(l, i));
      ASSERT_FALSE(line.empty());
      // Closing punctuation such as "。" or "」" must stay with the text before it and may not open
      // a line.
      EXPECT_FALSE(platform::LineBreaker::isNoLineStart(line.front())) << lineText(l, i);
    }
  }
}

TEST_F(TextLayoutTest, EnglishBreaksAtSpaces) {
  TextLayouter layouter;
  TextLayoutOptions o;
  o.wrapWidth = 300;
  auto l = layouter.layout(spans("Would you like to have some tea with me?", 40, FontRegistry::kEnglish), o);
  ASSERT_GT(l.lines.size(), 1u);
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    std::string s = lineText(l, i);
    EXPECT_NE(s.front(), ' ');
    EXPECT_NE(s.back(), ' ');
    // Each line ends at a word end: the next cell is a space or the end of the text.
    std::size_t next = l.lines[i].end;
    // The space at a break belongs to neither line: the line's range stops before it and the next
    // range starts after it.
    EXPECT_TRUE(next == l.text.size() || l.text[next] == U' ') << s;
  }
}

TEST_F(TextLayoutTest, LineBreakCharactersOfAnyPlatform) {
  TextLayouter layouter;
  for (const char* t : {"a\nb\nc", "a\r\nb\r\nc", "a\rb\rc"}) {
    auto l = layouter.layout(spans(t), TextLayoutOptions{});
    // A carriage return followed by a line feed counts as one break; taken as two, the second text
    // would give five lines.
    ASSERT_EQ(l.lines.size(), 3u) << t;
    // An exact match also shows that no break character stays behind in the line.
    EXPECT_EQ(lineText(l, 1), "b");
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesTextInTheBox) {
  TextLayouter layouter;
  struct Case {
    const char* h;
    const char* v;
    double x;  // fraction of the free width
    double y;  // fraction of the free height
  };
  // The fractions say how much of the free space lies before the text. With a text 100 wide in the
  // 600 box, left gives x = 0, center 250 and right 500.
  const Case cases[] = {{"left", "top", 0, 0}, {"center", "center", 0.5, 0.5}, {"right", "bottom", 1, 1}};
  for (const Case& c : cases) {
    TextLayoutOptions o;
    o.boxWidth = 600;
    o.boxHeight = 300;
    o.hAlign = c.h;
    o.vAlign = c.v;
    auto l = layouter.layout(spans("abc"), o);
    EXPECT_NEAR(l.bounds.x, (600 - l.textWidth) * c.x, 0.01) << c.h;
    EXPECT_NEAR(l.bounds.y, (300 - l.textHeight) * c.y, 0.01) << c.v;
  }
}

TEST_F(TextLayoutTest, AutoScaleShrinksUntilTheTextFits) {
  TextLayouter layouter;
  TextLayoutOptions o;
  o.boxWidth = 400;
  o.boxHeight = 80;
  // No wrap width is set, so the text stays on one line and its width decides the fit.
  auto big = spans("とても長いタイトルのテキストです", 53);
  auto full = layouter.layout(big, o);
  ASSERT_GT(full.textWidth, 400);
  double f = layouter.fitScale(big, o);
  ASSERT_LT(f, 1);
  // The factor applies to the font sizes of the spans; the box in the options stays as it is.
  auto fitted = layouter.layout(TextLayouter::scaled(big, f), o);
  EXPECT_LE(fitted.textWidth, 400);
  EXPECT_LE(fitted.textHeight, 80);
  // The largest such size: one step up no longer fits.
  auto over = layouter.layout(TextLayouter::scaled(big, f + 1.0 / 8 / 53), o);
  // Adding 1/8/53 to the factor raises the 53 px size by an eighth of a pixel, to 53 * f + 0.125.
  // That step must already overflow one of the two limits.
  EXPECT_TRUE(over.textWidth > 400 || over.textHeight > 80);
  // Text that already fits keeps its size.
  EXPECT_EQ(layouter.fitScale(spans("短い", 53), o), 1);
}

TEST_F(TextLayoutTest, RenderDrawsTheColourInStraightAlpha) {
  TextLayouter layouter;
  TextLayoutOptions o;
  std::vector<TextSpan> s{TextSpan{"白い", TextFormat{FontRegistry::kJapanese, 40, 0xFFFFFF, true}},
                          TextSpan{" ʃ", TextFormat{FontRegistry::kJapanese, 40, 0xFF0000, false}}};
  auto l = layouter.layout(s, o);
  // The cast drops the fraction, so one is added to keep the last partial column and row: a width
  // of 83.4 gives 84.
  const backend::Surface surf =
      TextLayouter::render(l, static_cast<int>(l.textWidth) + 1, static_cast<int>(l.textHeight) + 1);
  ASSERT_TRUE(surf);
  // The shifts and masks below depend on this packing, with alpha in the top byte and the colour
  // in the lower three.
  ASSERT_EQ(surf.format(), backend::PixelFormat::Argb8888);
  int white = 0, red = 0, other = 0;
  for (int y = 0; y < surf.height(); ++y) {
    const std::uint32_t* row = surf.row(y);
    for (int x = 0; x < surf.width(); ++x) {
      std::uint32_t p = row[x];
      // A fully transparent pixel shows nothing, so its colour bytes are not checked.
      if ((p >> 24) == 0) continue;
      // A half-covered white pixel is 0x80FFFFFF in straight alpha and counts as white.
      // Premultiplied it would be 0x80808080 and land in other.
      if ((p & 0xFFFFFF) == 0xFFFFFF) ++white;
      else if ((p & 0xFFFFFF) == 0xFF0000) ++red;
      else ++other;
    }
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(red, 10);  // the phonetic glyph from the fallback face was drawn
  EXPECT_EQ(other, 0);  // anti-aliased edges keep the colour, only alpha varies
}

TEST_F(TextLayoutTest, BandsOfALongTextAreTheRowsOfTheWholePicture) {
  // Lines of mixed faces and colours, with leading: a band's top or bottom cuts through lines
  // and through the gaps between them.
  std::vector<TextSpan> s;
  for (int i = 0; i < 12; ++i) {
    // Weight alternates and each entry holds a character from the fallback face, so band edges
    // meet glyphs of several fonts.
    s.push_back(TextSpan{"お知らせ " + std::to_string(i) + " ʃip ", TextFormat{FontRegistry::kJapanese, 33, 0x202020, i % 2 == 0}});
    s.push_back(TextSpan{"English words wrap here.\n", TextFormat{FontRegistry::kEnglish, 37, 0xC02040, false}});
  }
  TextLayoutOptions o;
  o.wrapWidth = o.boxWidth = 420;
  o.leading = 7;
  TextLayouter layouter;
  auto l = layouter.layout(s, o);
  // Rounding up keeps the last partial row in the picture.
  const int w = 420, h = static_cast<int>(std::ceil(l.textHeight));
  const backend::Surface whole = TextLayouter::render(l, w, h);
  ASSERT_TRUE(whole);
  struct Band {
    int top, rows;
  };
  // The bands cover the first rows, cuts at arbitrary heights, the last 20 rows and the full
  // height, where band and whole must coincide.
  for (const Band b : {Band{0, 50}, Band{37, 64}, Band{h / 2, 93}, Band{h - 20, 20}, Band{0, h}}) {
    const backend::Surface band = TextLayouter::render(l, w, b.rows, b.top);
    ASSERT_TRUE(band);
    int differing = 0;
    // Row y of the band is row b.top + y of the whole picture. Pixels are compared exactly, since
    // a glyph placed slightly differently in a band would leave a visible seam.
    for (int y = 0; y < b.rows; ++y)
      for (int x = 0; x < w; ++x) differing += band.row(y)[x] != whole.row(b.top + y)[x];
    EXPECT_EQ(differing, 0) << "band from row " << b.top;
  }
}

TEST(TextLayoutNoFonts, MissingFontFilesDrawNothingAndNeverCrash) {
  FontRegistry empty;  // as when the font packages are not installed
  TextLayouter layouter(empty);
  TextLayoutOptions o;
  o.wrapWidth = 100;
  auto l = layouter.layout({TextSpan{"text テキスト", TextFormat{"Any", 30, 0, false}}}, o);
  // With no font to draw with, the caller still gets a valid surface.
  EXPECT_TRUE(TextLayouter::render(l, 10, 10));
  empty.registerFace("Broken", {"/nonexistent/font.ttf", 0});
  // Making the broken face the default closes the way out through the default face, so the lookup
  // has to return null.
  empty.setDefaultFace("Broken");
  // The capture must start before the first failed lookup, because the failure is reported at that
  // point and not again.
  platform::ScopedTraceCapture trace;
  EXPECT_EQ(empty.font("Broken", 20, false), nullptr);
  EXPECT_EQ(empty.font("Broken", 20, false), nullptr);
  EXPECT_EQ(trace.lines().size(), 1u);  // reported once, not on every layout
  auto l2 = layouter.layout({TextSpan{"abc", TextFormat{"Broken", 20, 0, false}}}, o);
  // Characters without a font take no width, so the layout still completes and measures zero.
  EXPECT_EQ(l2.textWidth, 0);
}
