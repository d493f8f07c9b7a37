/*
 * Builds style objects by copying and replacing keys, and turns a finished style into a configured
 * text field. textField picks a base, lays the caller's keys over it and hands the field just the
 * keys that are present and of the right kind. standardTextField packs its separate arguments into
 * such a style, goes through textField, then pivots, positions and optionally attaches the result.
 * The two default faces are state shared by the whole file: setDefaultFonts replaces them and
 * standardTextField reads them at each call.
 */
#include "WyPlatform/text/TypeWriter.h"

#include "WyPlatform/Util.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace typewriter_detail {

// The merge is one level deep: {size 46.3, bold false} with {size 43} gives {size 43, bold false},
// but a key that holds an object is replaced whole.
Value overlay(const Value& base, const Value& keys) {
  Value out = base;
  for (const auto& [k, v] : keys.obj()) out.set(k, v);
  return out;
}

Value fullStyle(const char* font, double size, bool bold, std::uint32_t color, const char* hAlign, const char* vAlign,
                double leading, bool autoScale, const char* autoSize) {
  return Value{{"font", font},         {"size", size},       {"bold", bold},         {"color", color},
               {"hAlign", hAlign},     {"vAlign", vAlign},   {"leading", leading},   {"autoScale", autoScale},
               {"autoSize", autoSize}, {"isHtmlText", false}};
}

Value teachingStyle(const char* font, const char* hAlign, const char* vAlign, const char* autoSize) {
  Value s{{"font", font}, {"bold", false}, {"color", 0x3F3430u}, {"hAlign", hAlign}, {"vAlign", vAlign}};
  // A null autoSize leaves the key out, so textField never calls setAutoSize and the field keeps
  // its default.
  if (autoSize) s.set("autoSize", autoSize);
  s.set("isHtmlText", true);
  return s;
}

}  // namespace typewriter_detail

namespace {

std::string gDefaultJapanese = "StandardJapaneseFont";
std::string gDefaultEnglish = "StandardEnglishFont";

}  // namespace

TextFieldPtr TypeWriter::textField(const std::string& text, const Value& baseStyle, const Value& style,
                                   double boxWidth, double boxHeight) {
  // A given base stands in for STYLE_BASE and is not filled up from it, so a key missing from both
  // arguments is left to the field.
  Value s = baseStyle.isObject() ? baseStyle : STYLE_BASE;
  if (style.isObject()) s = typewriter_detail::overlay(s, style);
  auto field = make<TextField>(boxWidth, boxHeight, text);
  if (s["font"].isString()) field->setFontName(s["font"].asString());
  if (s["size"].isNumber()) field->setFontSize(s["size"].asNumber());
  if (s["color"].isNumber()) field->setColor(colorFromNumber(s["color"].asNumber()));
  // Switches are tested for presence, not kind, so an explicit false still turns off what the base
  // turned on. Texts and numbers of the wrong kind are skipped.
  if (s.has("bold")) field->setBold(s["bold"].truthy());
  if (s["leading"].isNumber()) field->setLeading(s["leading"].asNumber());
  if (s["hAlign"].isString()) field->setHAlign(s["hAlign"].asString());
  if (s["vAlign"].isString()) field->setVAlign(s["vAlign"].asString());
  if (s.has("autoScale")) field->setAutoScale(s["autoScale"].truthy());
  if (s["autoSize"].isString()) field->setAutoSize(s["autoSize"].asString());
  if (s.has("isHtmlText")) field->setIsHtmlText(s["isHtmlText"].truthy());
  return field;
}

// The cast matters where char is signed: byte 0xE3 would be negative there and never reach 0x80.
// Empty text gives false.
bool TypeWriter::isIncludeJapanese(const std::string& text) {
  // Every byte of a UTF-8 sequence outside ASCII has the top bit set.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

std::string TypeWriter::selectFont(const std::vector<std::string>&, const std::string&) {
  return STYLE_BASE["font"].asString();
}

std::string TypeWriter::getFontName() {
  trace("TypeWriter.getFontName is deprecated. use TypeWriter.textField(text, , TypeWriter.STYLE_...)");
  return STYLE_BASE["font"].asString();
}

void TypeWriter::setDefaultFonts(std::string japanese, std::string english) {
  gDefaultJapanese = std::move(japanese);
  gDefaultEnglish = std::move(english);
}

TextFieldPtr TypeWriter::standardTextField(const std::string& text, bool japanese, double size, bool bold,
                                           std::uint32_t color, double x, double y, DisplayObjectContainer* parent,
                                           const std::string& hAlign, const std::string& vAlign, double boxWidth,
                                           double boxHeight, double leading, bool autoScale) {
  trace("TypeWriter.standardTextField is deprecated. use TypeWriter.textField(text, TypeWriter.STYLE_...)");
  // Eight keys are set here, so just autoSize "bothDirections" and isHtmlText false come through
  // from STYLE_BASE.
  Value style{{"font", japanese ? gDefaultJapanese : gDefaultEnglish},
              {"size", size},
              {"bold", bold},
              {"color", color},
              {"hAlign", hAlign},
              {"vAlign", vAlign},
              {"leading", leading},
              {"autoScale", autoScale}};
  auto field = textField(text, STYLE_BASE, style, boxWidth, boxHeight);
  // The pivot follows the same alignment words as the text, so x and y place that point of the
  // field.
  Util::setPivot(*field, hAlign, vAlign);
  field->setPosition(x, y);
  if (parent) parent->addChild(field);
  return field;
}

}  // namespace lexoria
