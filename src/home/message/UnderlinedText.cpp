/*
 * Builds a text field, measures the text laid out in it and places a thin rectangle along the
 * text's lower edge.
 */
#include "home/message/UnderlinedText.h"

#include <algorithm>

#include "WyPlatform/text/TypeWriter.h"

namespace lexoria {

using namespace platform;

UnderlinedText::UnderlinedText(const std::string& text, const Value& style, double boxWidth, double boxHeight) {
  const bool sized = boxWidth > 0 && boxHeight > 0;
  Value s = style.isObject() ? style : Value::object();
  if (sized) s.set("autoSize", "none");
  field_ = TypeWriter::textField(text, TypeWriter::STYLE_BASE, s, sized ? boxWidth : 500, sized ? boxHeight : 300);
  if (sized) {
    field_->setWidth(boxWidth);
    field_->setHeight(boxHeight);
  }
  field_->setTouchable(false);
  addChild(field_);
  const Rectangle b = field_->textBounds();
  const double thickness = std::max(2.0, field_->fontSize() / 16);
  line_ = make<Quad>(std::max(1.0, b.width), thickness, field_->color());
  line_->setPosition(b.x, b.y + b.height - thickness);
  line_->setTouchable(false);
  addChild(line_);
}

}  // namespace lexoria
