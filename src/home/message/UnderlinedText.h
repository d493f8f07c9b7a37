#pragma once
// One line of text with a line under the text itself (not the whole box), in the text's colour:
// the notice list's titles and the notice's link line.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class UnderlinedText : public platform::Sprite {
public:
  // `style` goes over the base text style; a box of 0 by 0 sizes the field to its text.
  UnderlinedText(const std::string& text, const platform::Value& style, double boxWidth = 0, double boxHeight = 0);

  const platform::TextFieldPtr& field() const { return field_; }
  const std::shared_ptr<platform::Quad>& line() const { return line_; }

private:
  platform::TextFieldPtr field_;
  std::shared_ptr<platform::Quad> line_;
};

}  // namespace lexoria
