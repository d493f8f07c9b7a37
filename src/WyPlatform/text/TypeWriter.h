/*
 * Keeps the styles as constants derived from one another: STYLE_BASE spells out every key, the
 * styles built on it replace a few, and the teaching styles stand apart with a shorter set. An
 * initialiser may read just the styles declared above it, so the order of declaration matters.
 * textField takes one of these as its base and a second object for one-off changes, which go into
 * a copy and leave the shared constants as they are.
 */
#pragma once
// Named text styles and the text fields made from them. A style is an object of up to ten
// keys (font, size, bold, color, hAlign, vAlign, leading, autoScale, autoSize, isHtmlText);
// a missing key leaves the field's own default.
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

namespace typewriter_detail {
// The base style with the given keys replaced (a copy); the button styles are built with it too.
platform::Value overlay(const platform::Value& base, const platform::Value& keys);
// These helpers run while the styles below are being initialised, possibly before the globals of
// TypeWriter.cpp exist. They must therefore work from their arguments alone and not read the
// default font names kept there.
platform::Value fullStyle(const char* font, double size, bool bold, std::uint32_t color, const char* hAlign,
                          const char* vAlign, double leading, bool autoScale, const char* autoSize);
// Sets no size, leading or autoScale, and turns HTML text on. autoSize may be null; the other
// texts may not.
platform::Value teachingStyle(const char* font, const char* hAlign, const char* vAlign, const char* autoSize);
}  // namespace typewriter_detail

class TypeWriter {
private:
  // The starting default faces in TypeWriter.cpp repeat these two texts, so a renamed font has to
  // be changed in both places.
  static constexpr const char* FONTNAME_JAPANESE = "StandardJapaneseFont";
  static constexpr const char* FONTNAME_ENGLISH = "StandardEnglishFont";

public:
  // textField passes a face name on unchanged, so these must match the names the fonts are known
  // by.
  static constexpr const char* FONTNAME_PRONOUNCIATION_TEACHING_REGULAR = "PronunciationTeachingFontRegular";
  static constexpr const char* FONTNAME_PRONOUNCIATION_TEACHING_MEDIUM = "PronunciationTeachingFontMedium";
  static constexpr const char* FONTNAME_PRONOUNCIATION_TEACHING_LIGHT = "PronunciationTeachingFontLight";
  static constexpr const char* FONTNAME_PRONOUNCIATION_TEACHING_BOLD = "PronunciationTeachingFontBold";

  // Colours are 0xRRGGBB with no alpha. COLOR_BLACK is a very dark brown, not 0, and teachingStyle
  // repeats its number, so changing it here does not reach the teaching styles.
  static constexpr std::uint32_t COLOR_WHITE = 0xFFFFFF;
  static constexpr std::uint32_t COLOR_BLACK = 0x3F3430;
  static constexpr std::uint32_t COLOR_BLACK2 = 0x333333;
  static constexpr std::uint32_t COLOR_GRAY = 0x919191;
  static constexpr std::uint32_t COLOR_RED = 0xE72412;

  // Inline so that styles built from these (the standard button's) are initialised after them.
  static inline const platform::Value STYLE_BASE = typewriter_detail::fullStyle(
      FONTNAME_JAPANESE, 46.3, false, COLOR_BLACK, "left", "top", 0, false, "bothDirections");
  // Colour, left/top alignment, leading 0 and "bothDirections" stay as in the base.
  static inline const platform::Value STYLE_ENGLISH = typewriter_detail::overlay(
      STYLE_BASE, {{"font", FONTNAME_ENGLISH}, {"size", 49.6}, {"bold", true}});
  // "none" has to replace the base's "bothDirections": autoScale shrinks text to a box of fixed
  // size, and a box that grows with its text would leave nothing to fit.
  static inline const platform::Value STYLE_CENTERINBOX = typewriter_detail::overlay(
      STYLE_BASE, {{"hAlign", "center"}, {"vAlign", "center"}, {"autoScale", true}, {"autoSize", "none"}});
  // "vertical" keeps the given width, wraps the text there and lets the height follow.
  static inline const platform::Value STYLE_AUTOBREAK =
      typewriter_detail::overlay(STYLE_BASE, {{"leading", 2}, {"autoSize", "vertical"}});
  // Built on STYLE_BASE directly, so changes to STYLE_ENGLISH or STYLE_AUTOBREAK do not reach it.
  static inline const platform::Value STYLE_LONGTEXT_ENGLISH = typewriter_detail::overlay(
      STYLE_BASE,
      {{"font", FONTNAME_ENGLISH}, {"size", 44.7}, {"bold", true}, {"leading", 14}, {"autoSize", "vertical"}});
  // Two steps from the base: leading goes 0, 2, 10 and size goes 46.3, 46.3, 43, while "vertical"
  // comes from the middle step.
  static inline const platform::Value STYLE_LONGTEXT =
      typewriter_detail::overlay(STYLE_AUTOBREAK, {{"size", 43}, {"leading", 10}});
  static inline const platform::Value STYLE_DIALOGHEADING =
      typewriter_detail::overlay(STYLE_BASE, {{"size", 66.2}, {"bold", true}});
  static inline const platform::Value STYLE_REHERSAL_ENGLISH =
      typewriter_detail::overlay(STYLE_ENGLISH, {{"color", COLOR_BLACK2}});
  static inline const platform::Value STYLE_REHERSAL_JAPANESE =
      typewriter_detail::overlay(STYLE_BASE, {{"size", 43}, {"color", COLOR_GRAY}});
  // The same three keys as in STYLE_RESULT_JAPANESE over another base: both wrap alike, but this
  // one is bold at 49.6 and the other regular at 46.3.
  static inline const platform::Value STYLE_RESULT_ENGLISH = typewriter_detail::overlay(
      STYLE_ENGLISH, {{"color", COLOR_BLACK2}, {"leading", 2}, {"autoSize", "vertical"}});
  static inline const platform::Value STYLE_RESULT_JAPANESE = typewriter_detail::overlay(
      STYLE_BASE, {{"color", COLOR_BLACK2}, {"leading", 2}, {"autoSize", "vertical"}});
  static inline const platform::Value STYLE_LESSONQUESTION_JAPANESE =
      typewriter_detail::overlay(STYLE_BASE, {{"size", 60}, {"bold", true}});
  // As large as STYLE_LONGTEXT_ENGLISH, but it keeps "bothDirections" and so does not wrap at the
  // box's width.
  static inline const platform::Value STYLE_PATTERNPRACTICE_RESULT =
      typewriter_detail::overlay(STYLE_ENGLISH, {{"size", 44.7}});
  static inline const platform::Value STYLE_DIRECTIVETEXT_JAPANESE =
      typewriter_detail::overlay(STYLE_BASE, {{"size", 43}, {"color", COLOR_WHITE}});
  static inline const platform::Value STYLE_QUESTION_BASE =
      typewriter_detail::overlay(STYLE_BASE, {{"size", 43}, {"autoSize", "vertical"}});
  static inline const platform::Value STYLE_QUESTION_ENGLISH = typewriter_detail::overlay(
      STYLE_BASE, {{"font", FONTNAME_ENGLISH}, {"size", 49.6}, {"bold", true}, {"autoSize", "vertical"}});
  static inline const platform::Value STYLE_SELECT_JAPANESE =
      typewriter_detail::overlay(STYLE_BASE, {{"autoSize", "vertical"}});
  // Equal in value to STYLE_QUESTION_ENGLISH but a separate object, so a change to one leaves the
  // other alone.
  static inline const platform::Value STYLE_SELECT_ENGLISH = typewriter_detail::overlay(
      STYLE_BASE, {{"font", FONTNAME_ENGLISH}, {"size", 49.6}, {"bold", true}, {"autoSize", "vertical"}});
  static inline const platform::Value STYLE_STANDARDBUTTON =
      typewriter_detail::overlay(STYLE_BASE, {{"size", 49.6}, {"bold", true}, {"color", COLOR_WHITE}});
  static inline const platform::Value STYLE_CIRCLEENDEDBUTTON =
      typewriter_detail::overlay(STYLE_BASE, {{"bold", true}, {"color", COLOR_WHITE}});
  // With the box fixed and the text at its right edge, longer text extends to the left. autoScale
  // stays false, so nothing shrinks to fit.
  static inline const platform::Value STYLE_HEADERTIMER = typewriter_detail::overlay(
      STYLE_BASE, {{"size", 59.6}, {"color", COLOR_WHITE}, {"hAlign", "right"}, {"vAlign", "center"},
                   {"autoSize", "none"}});
  // autoScale comes from STYLE_CENTERINBOX, so 53 is the largest size; a long text is drawn
  // smaller.
  static inline const platform::Value STYLE_HEADERTITLE =
      typewriter_detail::overlay(STYLE_CENTERINBOX, {{"size", 53}, {"color", COLOR_WHITE}});
  // Replacing no keys gives a plain copy of STYLE_CENTERINBOX.
  static inline const platform::Value STYLE_SCORECHART = typewriter_detail::overlay(STYLE_CENTERINBOX, {});
  static inline const platform::Value STYLE_DEBUGBUTTON = typewriter_detail::overlay(
      STYLE_BASE, {{"size", 32}, {"color", COLOR_WHITE}, {"hAlign", "center"}, {"vAlign", "center"},
                   {"autoSize", "vertical"}});
  // Like the other teaching styles it has no size. When it is passed as the base, STYLE_BASE's
  // 46.3 does not step in, so give a size in the second style or the field's own default applies.
  static inline const platform::Value STYLE_PRONOUNCIATION_TEACHING_REGULAR = typewriter_detail::teachingStyle(
      FONTNAME_PRONOUNCIATION_TEACHING_REGULAR, "center", "center", "bothDirections");
  static inline const platform::Value STYLE_PRONOUNCIATION_TEACHING_REGULAR_VERTICAL =
      typewriter_detail::teachingStyle(FONTNAME_PRONOUNCIATION_TEACHING_REGULAR, "left", "top", "vertical");
  static inline const platform::Value STYLE_PRONOUNCIATION_TEACHING_REGULAR_VERTICAL_CENTER =
      typewriter_detail::teachingStyle(FONTNAME_PRONOUNCIATION_TEACHING_REGULAR, "center", "center", "vertical");
  // "horizontal" lets the width follow the text and keeps the given height.
  static inline const platform::Value STYLE_PRONOUNCIATION_TEACHING_QUESTION =
      typewriter_detail::teachingStyle(FONTNAME_PRONOUNCIATION_TEACHING_REGULAR, "left", "top", "horizontal");
  // The null leaves autoSize out, here and in the light style, so the field's own setting decides.
  static inline const platform::Value STYLE_PRONOUNCIATION_TEACHING_MEDIUM =
      typewriter_detail::teachingStyle(FONTNAME_PRONOUNCIATION_TEACHING_MEDIUM, "center", "center", nullptr);
  static inline const platform::Value STYLE_PRONOUNCIATION_TEACHING_LIGHT =
      typewriter_detail::teachingStyle(FONTNAME_PRONOUNCIATION_TEACHING_LIGHT, "center", "center", nullptr);
  static inline const platform::Value STYLE_PRONOUNCIATION_TEACHING_BOLD = typewriter_detail::teachingStyle(
      FONTNAME_PRONOUNCIATION_TEACHING_BOLD, "center", "top", "bothDirections");

  // A text field from `style` merged over `baseStyle` (STYLE_BASE when none is given).
  static platform::TextFieldPtr textField(const std::string& text, const platform::Value& baseStyle = {},
                                          const platform::Value& style = {}, double boxWidth = 500,
                                          double boxHeight = 300);
  // True when the text holds any character outside 0x00 to 0x7F.
  static bool isIncludeJapanese(const std::string& text);
  static std::string selectFont(const std::vector<std::string>& candidates, const std::string& defaultFont = "_sans");
  static std::string getFontName();
  // The defaults here win over STYLE_BASE: called with the text alone, the field gets size 16,
  // colour 0 and leading 6, not 46.3, 0x3F3430 and 0. With a null parent the field is returned
  // unattached and the caller must add it.
  static platform::TextFieldPtr standardTextField(const std::string& text, bool japanese = true, double size = 16,
                                                  bool bold = false, std::uint32_t color = 0, double x = 0,
                                                  double y = 0, platform::DisplayObjectContainer* parent = nullptr,
                                                  const std::string& hAlign = "left",
                                                  const std::string& vAlign = "top", double boxWidth = 500,
                                                  double boxHeight = 300, double leading = 6,
                                                  bool autoScale = false);
  // The configured default faces used by standardTextField (the configuration sets them).
  static void setDefaultFonts(std::string japanese, std::string english);
};

}  // namespace lexoria
