/*
 * Stacks an optional heading and a scroll field down the panel. The constructors merge the options
 * through the base class, then build() moves a cursor from the top margin downwards and gives the
 * field whatever height remains above the bottom margin.
 */
#include "dialog/ScrollableTextFieldModalDialog.h"

#include <algorithm>

#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"

namespace lexoria {

using namespace platform;

namespace {

// A subclass's values go over these, and the caller's options later go over both.
Value scrollDefaults(const Value& more) {
  Value d = Value::object({{"width", 1986},
                           {"height", 993},
                           {"x", 0},
                           {"y", 18},
                           {"marginTop", 46},
                           {"marginBottom", 50},
                           {"headingHeight", 108}});
  if (more.isObject()) Util::extend(d, more);
  return d;
}

}  // namespace

ScrollableTextFieldModalDialog::ScrollableTextFieldModalDialog(const std::string& heading, const std::string& text,
                                                               const Value& options)
    : ScrollableTextFieldModalDialog(Value::object(), heading, text, options) {}

ScrollableTextFieldModalDialog::ScrollableTextFieldModalDialog(const Value& defaults, const std::string& heading,
                                                               const std::string& text, const Value& options)
    : ModalDialog(scrollDefaults(defaults), options) {
  build(heading, text);
}

void ScrollableTextFieldModalDialog::build(const std::string& heading, const std::string& text) {
  const Value& o = options();
  double height = o["height"].toNumber();
  // The origin is the panel's centre, so the default start is -993 / 2 + 46 = -450.5.
  double cursor = -height / 2 + o["marginTop"].toNumber();
  headingTop_ = cursor;
  if (!heading.empty()) {
    heading_ = UIFactory::label(heading, {.style = &TypeWriter::STYLE_DIALOGHEADING, .size = 53, .touchable = true},
                                {1800, 100}, Fit::Clip);
    heading_->setPosition(-916, cursor);
    contents()->addChild(heading_);
    // Only a heading takes up its row: the field then starts at -342.5, otherwise at -450.5.
    cursor += o["headingHeight"].toNumber();
  }
  double contentHeight = 789;
  if (!text.empty()) {
    text_ = UIFactory::label(text, {.style = &TypeWriter::STYLE_LONGTEXT, .touchable = true}, {1700, 100}, Fit::Wrap);
    // The content is never shorter than 789. A text 900 high gives 1002: 35 above it, as placed
    // below, and 67 beneath.
    contentHeight = std::max(789.0, text_->height() + 102);
  }
  // With the defaults and a heading this is 496.5 - 50 + 342.5 = 789; without a heading it is 897.
  double fieldHeight = height / 2 - o["marginBottom"].toNumber() - cursor;
  scrollField_ = ScrollField::create(1789, fieldHeight, 1789, contentHeight, 0xF2F2F2, 1);
  scrollField_->setPosition(-937, cursor);
  contents()->addChild(scrollField_);
  if (text_) {
    text_->setPosition(46, 35);
    scrollField_->content()->addChild(text_);
  }
}

// Only takes the old field off the panel and stores the new one; the subclass must position the
// new field and add it to contents().
void ScrollableTextFieldModalDialog::replaceScrollField(std::shared_ptr<ScrollField> field) {
  if (scrollField_) scrollField_->removeFromParent(true);
  scrollField_ = std::move(field);
}

}  // namespace lexoria
