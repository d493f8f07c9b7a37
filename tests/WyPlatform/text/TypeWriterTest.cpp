// Named text styles and the fields made from them.
#include <gtest/gtest.h>

#include <string>

#include "WyPlatform/text/TypeWriter.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/FontRegistry.h"

using namespace lexoria;
using namespace platform;

namespace {

class TypeWriterTest : public ::testing::Test {
protected:
  // The registry is shared, so the faces are registered once for the suite, before any field is
  // made and measured.
  static void SetUpTestSuite() { FontRegistry::shared().registerEmbeddedFaces(); }
};

TEST_F(TypeWriterTest, NoStyleGivesTheBaseStyleSizedToTheText) {
  auto f = TypeWriter::textField("こんにちは");
  EXPECT_EQ(f->fontName(), "StandardJapaneseFont");
  EXPECT_DOUBLE_EQ(f->fontSize(), 46.3);
  EXPECT_EQ(f->color(), 0x3F3430u);
  EXPECT_FALSE(f->bold());
  EXPECT_EQ(f->hAlign(), "left");
  EXPECT_EQ(f->vAlign(), "top");
  EXPECT_EQ(f->autoSize(), "bothDirections");
  EXPECT_FALSE(f->isHtmlText());
  // Sized to the text, not to the 500 by 300 box.
  EXPECT_GT(f->width(), 0);
  EXPECT_LT(f->width(), 500);
  EXPECT_LT(f->height(), 300);
}

TEST_F(TypeWriterTest, StyleKeysWinOverTheBaseStyle) {
  // Three layers meet here: the base style, the keys of STYLE_ENGLISH over it, and those of the
  // last argument on top. The white given here beats the style's 0x3F3430, while the style's font,
  // size and bold stay.
  auto f = TypeWriter::textField("Hello", TypeWriter::STYLE_ENGLISH, Value{{"color", 0xFFFFFF}});
  EXPECT_EQ(f->fontName(), "StandardEnglishFont");
  EXPECT_DOUBLE_EQ(f->fontSize(), 49.6);
  EXPECT_TRUE(f->bold());
  EXPECT_EQ(f->color(), 0xFFFFFFu);
  // The named style itself is not changed.
  EXPECT_EQ(TypeWriter::STYLE_ENGLISH["color"].asNumber(), 0x3F3430);
}

TEST_F(TypeWriterTest, FixedBoxStylesKeepTheBoxAndWrappingStylesTakeItsWidth) {
  // With autoSize "none" the field keeps the 400 by 80 box whatever the text needs; the wrapping
  // style below keeps only the width of 300 and lets the height follow the lines.
  auto boxed = TypeWriter::textField("見出し", TypeWriter::STYLE_HEADERTITLE, {}, 400, 80);
  EXPECT_DOUBLE_EQ(boxed->width(), 400);
  EXPECT_DOUBLE_EQ(boxed->height(), 80);
  EXPECT_TRUE(boxed->autoScale());
  auto wrapped = TypeWriter::textField("長い文章が続きます。長い文章が続きます。長い文章が続きます。",
                                       TypeWriter::STYLE_LONGTEXT, {}, 300, 20);
  EXPECT_DOUBLE_EQ(wrapped->width(), 300);
  // 43 is the font size of STYLE_LONGTEXT, so the bound is 86, two lines' worth.
  EXPECT_GT(wrapped->height(), 2 * 43);  // several lines, beyond the 20 given
  EXPECT_DOUBLE_EQ(wrapped->leading(), 10);
}

struct DerivedCase {
  const char* name;
  // Points at the shared style itself, not a copy, so a change made to a style by an earlier test
  // would show here.
  const Value* style;
  Value expected;  // keys that must hold; "-" marks a key the style must not set
};

TEST_F(TypeWriterTest, DerivedStylesCarryTheirBaseKeys) {
  const DerivedCase cases[] = {
      {"LONGTEXT", &TypeWriter::STYLE_LONGTEXT, {{"size", 43}, {"leading", 10}, {"autoSize", "vertical"}, {"bold", false}}},
      {"HEADERTITLE", &TypeWriter::STYLE_HEADERTITLE,
       {{"size", 53}, {"color", 0xFFFFFF}, {"hAlign", "center"}, {"autoScale", true}, {"autoSize", "none"}}},
      {"PATTERNPRACTICE_RESULT", &TypeWriter::STYLE_PATTERNPRACTICE_RESULT,
       {{"font", "StandardEnglishFont"}, {"size", 44.7}, {"bold", true}, {"autoSize", "bothDirections"}}},
      {"RESULT_ENGLISH", &TypeWriter::STYLE_RESULT_ENGLISH,
       {{"color", 0x333333}, {"leading", 2}, {"bold", true}, {"autoSize", "vertical"}}},
      {"DEBUGBUTTON", &TypeWriter::STYLE_DEBUGBUTTON,
       {{"size", 32}, {"bold", false}, {"vAlign", "center"}, {"autoSize", "vertical"}}},
      {"TEACHING_MEDIUM", &TypeWriter::STYLE_PRONOUNCIATION_TEACHING_MEDIUM,
       {{"font", "PronunciationTeachingFontMedium"}, {"isHtmlText", true}, {"size", "-"}, {"autoSize", "-"}}},
      {"TEACHING_BOLD", &TypeWriter::STYLE_PRONOUNCIATION_TEACHING_BOLD,
       {{"vAlign", "top"}, {"autoSize", "bothDirections"}, {"leading", "-"}, {"autoScale", "-"}}},
  };
  for (const auto& c : cases) {
    // A style with a size or leading must hold ten keys, so a key lost from the base shows up even
    // if the expected list does not name it. Styles with neither are held only to their listed
    // keys.
    if (c.style->has("size") || c.style->has("leading")) {
      EXPECT_EQ(c.style->size(), 10u) << c.name;
    }
    for (const auto& [key, want] : c.expected.obj()) {
      // The marker is compared as a Value, so an expected number or flag does not match it and
      // goes on to the equality check.
      if (want == Value("-")) EXPECT_FALSE(c.style->has(key)) << c.name << "." << key;
      else EXPECT_EQ((*c.style)[key], want) << c.name << "." << key;
    }
  }
}

// Any character above 0x7F counts, so "café" gives true without a Japanese letter in it, while
// "\x7f", the last ASCII code, and empty text give false.
TEST_F(TypeWriterTest, IsIncludeJapaneseLooksForAnyNonAsciiCharacter) {
  const std::pair<const char*, bool> cases[] = {
      {"Hello, world! 123", false}, {"", false}, {"abc日", true}, {"café", true}, {"\x7f", false}};
  for (auto [text, want] : cases) EXPECT_EQ(TypeWriter::isIncludeJapanese(text), want) << text;
}

TEST_F(TypeWriterTest, FontChoiceIsAlwaysTheJapaneseFace) {
  // Neither the wanted names nor the second argument changes the result, and an empty list gives
  // the same face.
  EXPECT_EQ(TypeWriter::selectFont({"Arial", "Meiryo"}, "_serif"), "StandardJapaneseFont");
  EXPECT_EQ(TypeWriter::selectFont({}), "StandardJapaneseFont");
  ScopedTraceCapture capture;
  EXPECT_EQ(TypeWriter::getFontName(), "StandardJapaneseFont");
  EXPECT_TRUE(capture.contains(
      "TypeWriter.getFontName is deprecated. use TypeWriter.textField(text, , TypeWriter.STYLE_...)"));
}

TEST_F(TypeWriterTest, StandardTextFieldIsPlacedByItsAlignmentPivot) {
  auto parent = make<Sprite>();
  ScopedTraceCapture capture;
  auto f = TypeWriter::standardTextField("English", false, 30, true, 0x112233, 100, 50, parent.get(), "right",
                                         "bottom", 400, 100, 6, false);
  EXPECT_TRUE(capture.contains(
      "TypeWriter.standardTextField is deprecated. use TypeWriter.textField(text, TypeWriter.STYLE_...)"));
  EXPECT_EQ(f->fontName(), "StandardEnglishFont");
  EXPECT_DOUBLE_EQ(f->fontSize(), 30);
  EXPECT_EQ(f->color(), 0x112233u);
  EXPECT_EQ(f->autoSize(), "bothDirections");
  // The pivot comes from the measured text, not from the 400 by 100 box passed in, because the
  // field is sized to its text. With "right" and "bottom" it is the far corner, so the text ends
  // at x 100 instead of beginning there.
  EXPECT_DOUBLE_EQ(f->pivotX(), f->getBounds(f.get()).width);
  EXPECT_DOUBLE_EQ(f->pivotY(), f->getBounds(f.get()).height);
  EXPECT_DOUBLE_EQ(f->x(), 100);
  EXPECT_EQ(f->parent(), parent.get());
}

}  // namespace
