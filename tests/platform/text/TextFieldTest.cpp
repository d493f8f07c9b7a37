/*
 * Measures text fields without an engine or stage: a field is built and configured, and reading
 * its width, bounds or texture then yields an up-to-date composition. Setters do not compose by
 * themselves, so several changes followed by one read cost one composition. Font faces and bitmap
 * fonts sit in registries shared across tests, which is why the fixture registers the faces up
 * front and the bitmap font test unregisters the font it added. The test outside the fixture has
 * to register the faces itself.
 */
#include <gtest/gtest.h>

#include "platform/display/text/TextField.h"

using platform::BitmapFont;
using platform::BitmapFontError;
using platform::FontRegistry;
using platform::make;
using platform::TextField;
namespace AutoSize = platform::TextFieldAutoSize;

namespace {

class TextFieldTest : public ::testing::Test {
protected:
  // The returned list holds the faces that could not be registered, so an empty one means the size
  // checks below measure the intended fonts.
  static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().registerEmbeddedFaces().empty()); }
};

// Glyphs 10 wide advancing 12 at size 20, line height 24; "B" kerns -2 after "A".
const char* kFontXml = R"(<font><info face="Blocks" size="20"/><common lineHeight="24" base="18"/>
<pages><page id="0" file="blocks.png"/></pages><chars>
<char id="65" x="0" y="0" width="10" height="16" xoffset="1" yoffset="2" xadvance="12"/>
<char id="66" x="10" y="0" width="10" height="16" xoffset="1" yoffset="2" xadvance="12"/>
<char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="6"/>
</chars><kernings><kerning first="65" second="66" amount="-2"/></kernings></font>)";

}  // namespace

TEST_F(TextFieldTest, AutoScaleFitsTheBox) {
  auto f = make<TextField>(400, 80, "とても長いタイトルのテキストです", FontRegistry::kJapanese, 53);
  f->setAutoScale(true);
  // Sixteen full-width characters at 53 px need roughly 848 px, about twice the box width, so the
  // size has to drop. The box itself keeps its 400 by 80.
  auto b = f->textBounds();
  EXPECT_LT(f->effectiveFontSize(), 53);
  EXPECT_GE(b.x, 0);
  EXPECT_GE(b.y, 0);
  // The hundredth of a pixel absorbs floating-point rounding in the scaled size and the centring
  // offset.
  EXPECT_LE(b.x + b.width, 400.01);
  EXPECT_LE(b.y + b.height, 80.01);
  EXPECT_DOUBLE_EQ(f->width(), 400);
  EXPECT_DOUBLE_EQ(f->height(), 80);
  // Without auto-scale the same text overflows the box.
  f->setAutoScale(false);
  // At full size the text wraps at 400 px, so the overflow shows in the height: two lines of 53 px
  // characters already exceed 80.
  EXPECT_GT(f->textBounds().height, 80);
  EXPECT_EQ(f->effectiveFontSize(), 53);
}

TEST_F(TextFieldTest, AutoSizeTakesTheTextsDimensions) {
  const std::string text = "Hello world, this is a longer sentence.";
  struct Case {
    const char* mode;
    bool widthFromText;
    bool heightFromText;
  };
  // The mode names the axis that follows the text; the other axis keeps the value given to the
  // constructor.
  const Case cases[] = {{AutoSize::NONE, false, false},
                        {AutoSize::HORIZONTAL, true, false},
                        {AutoSize::VERTICAL, false, true},
                        {AutoSize::BOTH_DIRECTIONS, true, true}};
  for (const Case& c : cases) {
    auto f = make<TextField>(300, 50, text, FontRegistry::kEnglish, 40);
    f->setHAlign("left");
    f->setVAlign("top");
    f->setAutoSize(c.mode);
    auto b = f->textBounds();
    if (c.widthFromText) {
      // Exact equality holds because the field takes this dimension from the same text bounds that
      // it reports.
      EXPECT_DOUBLE_EQ(f->width(), b.width) << c.mode;
      EXPECT_GT(f->width(), 300) << c.mode;  // one line: wider than the box
    } else {
      EXPECT_DOUBLE_EQ(f->width(), 300) << c.mode;
      EXPECT_LE(b.width, 300) << c.mode;  // wrapped at the box width
    }
    if (c.heightFromText) {
      EXPECT_DOUBLE_EQ(f->height(), b.height) << c.mode;
    } else {
      EXPECT_DOUBLE_EQ(f->height(), 50) << c.mode;
    }
  }
}

TEST_F(TextFieldTest, UnchangedFieldIsComposedOnce) {
  auto f = make<TextField>(300, 100, "abc", FontRegistry::kEnglish, 30, 0x3F3430);
  for (int i = 0; i < 50; ++i) {
    (void)f->width();
    (void)f->textBounds();
    (void)f->texture();
  }
  // The 150 reads above share one composition, because nothing changed between them.
  EXPECT_EQ(f->compositionCount(), 1u);
  auto before = f->texture();
  f->setText("abc");  // same values change nothing
  f->setColor(0x3F3430);
  f->setHAlign("middle");  // not an alignment word: ignored
  (void)f->texture();
  EXPECT_EQ(f->compositionCount(), 1u);
  // The same texture object must come back, since a new one would mean a needless redraw and
  // upload.
  EXPECT_EQ(f->texture(), before);
  f->setText("abcd");
  f->setBold(true);
  (void)f->texture();
  // Text and weight both changed, but no read came between them, so the count rises by one and not
  // by two.
  EXPECT_EQ(f->compositionCount(), 2u);
  EXPECT_NE(f->texture(), before);
}

TEST_F(TextFieldTest, HtmlMarkupChangesSizeAndLines) {
  auto plain = make<TextField>(600, 300, "one<br>two", FontRegistry::kJapanese, 30);
  plain->setAutoSize(AutoSize::BOTH_DIRECTIONS);
  auto html = make<TextField>(600, 300, "one<br>two", FontRegistry::kJapanese, 30);
  html->setAutoSize(AutoSize::BOTH_DIRECTIONS);
  html->setIsHtmlText(true);
  // The factor stays below 2 because two lines need not measure exactly twice the height of one.
  EXPECT_GT(html->height(), plain->height() * 1.8);  // two lines
  // The plain field shows all ten characters on one line, while the widest HTML line has three.
  EXPECT_LT(html->width(), plain->width());           // the tag is not shown
  auto big = make<TextField>(600, 300, "one<br><font size='60'>two</font>", FontRegistry::kJapanese, 30);
  big->setAutoSize(AutoSize::BOTH_DIRECTIONS);
  big->setIsHtmlText(true);
  // The second line grows from 30 to 60 px, which adds about 30 px of height; 20 leaves room for
  // the font's metrics.
  EXPECT_GT(big->height(), html->height() + 20);
}

TEST_F(TextFieldTest, BitmapFontTextIsLaidOutFromItsGlyphs) {
  auto tex = platform::Texture::fromColor(64, 32, 0xFFFFFFFF);
  TextField::registerBitmapFont(std::make_shared<BitmapFont>(tex, kFontXml));
  ASSERT_NE(TextField::getBitmapFont("Blocks"), nullptr);
  auto f = make<TextField>(500, 100, "AB A", "Blocks", 40);  // twice the font's size
  f->setAutoSize(AutoSize::BOTH_DIRECTIONS);
  // (12 + 12 - 2 + 6 + 12) * 2 wide, one line of 24 * 2.
  EXPECT_DOUBLE_EQ(f->width(), 80);
  EXPECT_DOUBLE_EQ(f->height(), 48);
  EXPECT_EQ(f->texture(), nullptr);  // no TrueType texture
  // Wrapping at the box width.
  auto w = make<TextField>(60, 200, "AB AB AB", "Blocks", 20);
  w->setAutoSize(AutoSize::VERTICAL);
  EXPECT_DOUBLE_EQ(w->height(), 24 * 2);
  // A field composed before its font was unregistered falls back to TrueType.
  TextField::unregisterBitmapFont("Blocks", false);
  // No setter ran since the last read, so the field has to notice by itself that the font it was
  // composed with is gone.
  EXPECT_NE(f->texture(), nullptr);
}

TEST_F(TextFieldTest, BitmapFontNeedsATexture) {
  // Construction fails on a missing texture and on XML that does not parse, here an unclosed
  // element, so no half-built font can be registered.
  EXPECT_THROW(BitmapFont(nullptr, kFontXml), BitmapFontError);
  EXPECT_THROW(BitmapFont(platform::Texture::fromColor(4, 4, 0xFFFFFFFF), "<font>"), BitmapFontError);
}

TEST_F(TextFieldTest, PropertiesByName) {
  auto f = make<TextField>(100, 40);
  f->setProperties(platform::Value{{"text", "hi"}, {"fontSize", 20}, {"color", 0xFF0000},
                                   {"autoSize", "bothDirections"}, {"isHtmlText", true}, {"x", 5}});
  EXPECT_EQ(f->text(), "hi");
  EXPECT_EQ(f->fontSize(), 20);
  EXPECT_EQ(f->color(), 0xFF0000u);
  EXPECT_EQ(f->autoSize(), "bothDirections");
  EXPECT_TRUE(f->isHtmlText());
  EXPECT_EQ(f->x(), 5);
  // A property left out of the map keeps its default.
  EXPECT_EQ(f->getProperty("hAlign").asString(), "center");
}

TEST(TextField, OpenFontsStayBoundedOverManySizes) {
  FontRegistry& fonts = FontRegistry::shared();
  fonts.registerEmbeddedFaces();
  // Starting from an empty cache keeps fonts opened by earlier tests out of the count.
  fonts.clearCache();
  // A hundred sizes need at least a hundred different fonts, so the bound below holds only if
  // older ones are closed along the way.
  for (int size = 10; size < 110; ++size) {
    auto f = make<TextField>(400, 80, "Size 大きさ", FontRegistry::kJapanese, size, 0x000000);
    f->redraw();
    // The primary face and the fallbacks a composition opens, beyond the kept ones.
    EXPECT_LE(fonts.cachedFontCount(), 48u + 4u) << "size " << size;
  }
  // Text still composes after the fonts were closed.
  auto last = make<TextField>(400, 80, "Again", FontRegistry::kEnglish, 30, 0x000000);
  EXPECT_NE(last->texture(), nullptr);
}
