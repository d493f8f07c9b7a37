/*
 * Draws a control as textured rectangles collected in one batch. Setters record a change and
 * invalidate; the later draw() empties the batch and the piece list, then calls the subclass's
 * drawPieces(), which adds each rectangle through addPiece.
 */
#include "platform/uikit/SlicedImage.h"

namespace platform {

SlicedImage::SlicedImage() : batch_(make<QuadBatch>()) {
  batch_->setTouchable(false);
  addChild(batch_);
}

void SlicedImage::setColor(std::uint32_t rgb) {
  // Masked before the comparison, so values that differ only above the low 24 bits count as the
  // same colour.
  rgb &= 0xFFFFFF;
  if (rgb == color_) return;
  color_ = rgb;
  invalidate(InvalidationFlag::STYLES);
}

void SlicedImage::setTextureScale(double s) {
  // Written as !(s > 0) so that NaN is refused along with zero and negatives.
  if (s == textureScale_ || !(s > 0)) return;
  textureScale_ = s;
  invalidate(InvalidationFlag::SIZE);
}

void SlicedImage::setSmoothing(bool s) {
  if (s == smoothing_) return;
  smoothing_ = s;
  invalidate(InvalidationFlag::STYLES);
}

void SlicedImage::draw() {
  batch_->reset();
  pieces_.clear();
  drawPieces();
}

void SlicedImage::addPiece(const TexturePtr& texture, const Rectangle& r, double u0, double v0,
                           double u1, double v1) {
  // Null is expected here: empty regions of the sliced textures have no sub-texture.
  if (!texture || r.width <= 0 || r.height <= 0) return;
  auto fx = [](double v) { return static_cast<float>(v); };
  // Corners run top left, top right, bottom left, bottom right.
  Vertex v[4];
  v[0] = {fx(r.x), fx(r.y), color_, 1, fx(u0), fx(v0)};
  v[1] = {fx(r.right()), fx(r.y), color_, 1, fx(u1), fx(v0)};
  v[2] = {fx(r.x), fx(r.bottom()), color_, 1, fx(u0), fx(v1)};
  v[3] = {fx(r.right()), fx(r.bottom()), color_, 1, fx(u1), fx(v1)};
  batch_->addQuad(v, texture, smoothing_);
  pieces_.push_back(r);
}

Value SlicedImage::getProperty(std::string_view name) const {
  if (name == "color") return static_cast<double>(color_);
  if (name == "textureScale") return textureScale_;
  return Control::getProperty(name);
}

bool SlicedImage::setProperty(std::string_view name, const Value& value) {
  // Going through the setters keeps their masking, range test and invalidation.
  if (name == "color") setColor(colorFromNumber(value.asNumber(color_)));
  else if (name == "textureScale") setTextureScale(value.asNumber(textureScale_));
  else return Control::setProperty(name, value);
  return true;
}

}  // namespace platform
