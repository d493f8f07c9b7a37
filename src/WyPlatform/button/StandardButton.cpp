/*
 * Builds a text button from a style object. The parts are made first, because the base constructor
 * needs the finished touch area as its up texture. That transparent image takes the touches, while
 * background, overlay and label lie over it in contents() and so scale together on a press. The
 * members background_ and label_ are this class's own; background() is the base's image, here the
 * touch area.
 */
#include "WyPlatform/button/StandardButton.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/AssetLookup.h"
#include "platform/uikit/Scale3Image.h"
#include "platform/uikit/Scale9Image.h"

namespace lexoria {

using namespace platform;

namespace {

// The margins choose the slicing. STYLE_STANDARD, with 40 and 40, gives nine slices;
// STYLE_CIRCLEENDED, with left 80 and top 0, gives three horizontal ones whose body width of 80
// comes from the standard style. With no positive margin the whole texture is stretched.
DisplayObjectPtr slicedImage(const TexturePtr& texture, const Value& style) {
  double left = style["texture_marginLeft"].toNumber();
  double top = style["texture_marginTop"].toNumber();
  double bodyW = style["texture_bodyWidth"].toNumber();
  double bodyH = style["texture_bodyHeight"].toNumber();
  if (left > 0 && top > 0)
    return make<Scale9Image>(std::make_shared<Scale9Textures>(texture, Rectangle{left, top, bodyW, bodyH}));
  if (left > 0)
    return make<Scale3Image>(std::make_shared<Scale3Textures>(texture, left, bodyW, Scale3Direction::HORIZONTAL));
  if (top > 0)
    return make<Scale3Image>(std::make_shared<Scale3Textures>(texture, top, bodyH, Scale3Direction::VERTICAL));
  return make<Image>(texture);
}

}  // namespace

StandardButton::Parts StandardButton::build(const std::string& text, const Value& style) {
  Parts p;
  double minW = style["min_width"].toNumber(), minH = style["min_height"].toNumber();
  p.label = TypeWriter::textField(text, style["label_style"], {}, minW, minH);
  // A long label widens the button; a short one leaves it at the style's minimum.
  p.width = std::max(p.label->width(), minW);
  p.height = std::max(p.label->height(), minH);
  // With the pivot in the label's middle, the offsets count from the button's centre. At the
  // standard minimum of 512 by 165 and offset -7, the label's centre lies at 256, 75.5.
  p.label->setPivot(p.label->width() / 2, p.label->height() / 2);
  p.label->setPosition(p.width / 2 + style["label_offset_x"].toNumber(),
                       p.height / 2 + style["label_offset_y"].toNumber());
  p.background = slicedImage(AssetLookup::getTexture(style["texture_background"].asString()), style);
  p.overlay = slicedImage(AssetLookup::getTexture(style["texture_overlay"].asString()), style);
  // Texture sizes are whole numbers, so fractions round up; the constructor then sets the image to
  // the exact size.
  p.touchArea = Texture::fromColor(static_cast<int>(std::ceil(p.width)), static_cast<int>(std::ceil(p.height)), 0);
  return p;
}

StandardButton::StandardButton(const std::string& text, std::function<void()> onPush, bool highLighted,
                               const Value& style)
    : StandardButton(build(text, style), std::move(onPush), highLighted) {}

// The base gets no text, so it makes no label of its own. It also leaves the button inactive, so
// onPush cannot run until activate() is called.
StandardButton::StandardButton(Parts parts, std::function<void()> onPush, bool highLighted)
    : ActivatableButton(parts.touchArea), label_(parts.label), background_(parts.background),
      overlay_(parts.overlay) {
  // The transparent touch area was made for this button alone.
  disposeTexture();
  contents()->addChild(background_);
  contents()->addChild(overlay_);
  contents()->addChild(label_);
  StandardButton::setHighLighted(highLighted);
  StandardButton::setHeight(parts.height);
  StandardButton::setWidth(parts.width);
  if (onPush) setListener(makeListener([onPush](Event&) { onPush(); }));
}

StandardButton::~StandardButton() = default;

// Background, overlay and touch image must change together, or the touch area would no longer
// match what is seen. The label stays where build placed it.
void StandardButton::setWidth(double w) {
  background_->setWidth(w);
  overlay_->setWidth(w);
  background()->setWidth(w);
}

void StandardButton::setHeight(double h) {
  background_->setHeight(h);
  overlay_->setHeight(h);
  background()->setHeight(h);
}

std::uint32_t StandardButton::color() const {
  // Which cast succeeds depends on what slicedImage made: a sliced image or a plain one. Any other
  // object reports white, and setColor leaves it alone.
  if (auto* s = dynamic_cast<SlicedImage*>(background_.get())) return s->color();
  if (auto* q = dynamic_cast<Quad*>(background_.get())) return q->color();
  return 0xFFFFFF;
}

void StandardButton::setColor(std::uint32_t rgb) {
  if (auto* s = dynamic_cast<SlicedImage*>(background_.get())) s->setColor(rgb);
  else if (auto* q = dynamic_cast<Quad*>(background_.get())) q->setColor(rgb);
}

// Replaces any tint set earlier through setColor, even when the flag does not change.
void StandardButton::setHighLighted(bool h) {
  highLighted_ = h;
  setColor(h ? COLOR_RED : COLOR_GRAY);
}

}  // namespace lexoria
