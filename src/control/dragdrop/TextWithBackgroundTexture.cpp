/*
 * Combines a picture with a text label that is created only when a text or a font setting needs
 * it. Getters fall back to default values until then, while setters go through ensureLabel().
 */
#include "control/dragdrop/TextWithBackgroundTexture.h"

#include <stdexcept>


namespace lexoria {

namespace {
// text() returns a reference, so the empty case needs a string that outlives the call.
const std::string kEmpty;
// What a tile reports before it has a label.
constexpr const char* kDefaultFont = "Verdana";
constexpr double kDefaultSize = 12;
}  // namespace

TextWithBackgroundTexture::TextWithBackgroundTexture(platform::TexturePtr texture, const std::string& text) {
  if (!texture) throw std::invalid_argument("Texture cannot be null");
  background_ = platform::make<platform::Image>(texture);
  addChild(background_);
  // Set before the text, because creating the label reads these bounds.
  textBounds_ = {0, 0, background_->width(), background_->height()};
  // With the pivot in the middle, x and y name the picture's centre, which the tile and slot
  // classes report as their hit centre.
  setPivot(background_->width() / 2, background_->height() / 2);
  if (!text.empty()) setText(text);
}

const std::string& TextWithBackgroundTexture::text() const { return label_ ? label_->text() : kEmpty; }

// An empty text takes the label off the display but keeps the object, so its font settings are
// still there for the next text.
void TextWithBackgroundTexture::setText(const std::string& text) {
  if (text.empty()) {
    if (label_) {
      label_->setText("");
      label_->removeFromParent();
    }
    return;
  }
  ensureLabel().setText(text);
  if (!label_->parent()) addChild(label_);
}

// The new label is not yet a child; setText() adds it once there is something to show.
platform::TextField& TextWithBackgroundTexture::ensureLabel() {
  if (!label_) {
    // An unknown face name draws in the registry's default face.
    label_ = platform::make<platform::TextField>(textBounds_.width, textBounds_.height, "", kDefaultFont,
                                                 kDefaultSize);
    label_->setTouchable(false);
    label_->setAutoScale(true);
    label_->setHAlign("center");
    label_->setVAlign("center");
    layoutLabel();
  }
  return *label_;
}

void TextWithBackgroundTexture::layoutLabel() {
  if (!label_) return;
  label_->setPosition(textBounds_.x, textBounds_.y);
  label_->setWidth(textBounds_.width);
  label_->setHeight(textBounds_.height);
}

void TextWithBackgroundTexture::setTextBounds(const platform::Rectangle& r) {
  textBounds_ = r;
  layoutLabel();
}

std::string TextWithBackgroundTexture::fontName() const { return label_ ? label_->fontName() : kDefaultFont; }
void TextWithBackgroundTexture::setFontName(const std::string& name) { ensureLabel().setFontName(name); }
double TextWithBackgroundTexture::fontSize() const { return label_ ? label_->fontSize() : kDefaultSize; }
void TextWithBackgroundTexture::setFontSize(double size) { ensureLabel().setFontSize(size); }
std::uint32_t TextWithBackgroundTexture::fontColor() const { return label_ ? label_->color() : 0; }
void TextWithBackgroundTexture::setFontColor(std::uint32_t color) { ensureLabel().setColor(color); }
bool TextWithBackgroundTexture::fontBold() const { return label_ && label_->bold(); }
void TextWithBackgroundTexture::setFontBold(bool bold) { ensureLabel().setBold(bold); }

// The drag system looks for touches on the item itself, so a hit on a child is reported as a hit
// on the container.
platform::DisplayObject* TextWithBackgroundTexture::hitTest(const platform::Point& local, bool forTouch) {
  // Touches on the label or the picture reach the container itself.
  return Sprite::hitTest(local, forTouch) ? this : nullptr;
}

void TextWithBackgroundTexture::dispose() {
  // After an empty text the label is no longer a child, so it is disposed of here directly.
  if (label_) label_->dispose();
  Sprite::dispose();
}

}  // namespace lexoria
