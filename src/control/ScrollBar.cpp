#include "control/ScrollBar.h"

#include <algorithm>

#include "control/ChromeArt.h"

namespace lexoria {

using namespace platform;

namespace {

// Corners of a quad: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
void placeQuad(Quad& q, double x, double y, double w, double h) {
  q.setVertexPosition(0, {x, y});
  q.setVertexPosition(1, {x + w, y});
  q.setVertexPosition(2, {x, y + h});
  q.setVertexPosition(3, {x + w, y + h});
}

}  // namespace

TexturePtr ScrollBar::capTexture() {
  // Kept once found; looked up again while it is not loaded.
  static TexturePtr cap;
  if (!cap) cap = ChromeArt::find(CAP_TEXTURE);
  if (cap) return cap;
  static TexturePtr block = Texture::fromColor(33, 16, 0xFFFFFFFF);
  return block;
}

ScrollBar::ScrollBar(bool vertical, double length, std::uint32_t color) : vertical_(vertical) {
  auto tex = capTexture();
  thickness_ = tex->width();
  capLength_ = tex->height();
  startCap_ = make<Image>(tex);
  endCap_ = make<Image>(tex);
  if (!vertical_) {
    // A quarter turn of the picture: the cap's x runs along the texture's v, its y along u.
    for (auto& cap : {startCap_, endCap_}) {
      cap->setTexCoords(0, {0, 0});
      cap->setTexCoords(1, {0, 1});
      cap->setTexCoords(2, {1, 0});
      cap->setTexCoords(3, {1, 1});
    }
  }
  body_ = make<Quad>(1, 1, color & 0xFFFFFF);
  addChild(startCap_);
  addChild(body_);
  addChild(endCap_);
  setColor(color);
  length_ = std::max(length, capLength_ * 2 + 1);
  layout();
}

void ScrollBar::setLength(double l) {
  length_ = std::max(l, capLength_ * 2 + 1);
  layout();
}

void ScrollBar::setThickness(double t) {
  thickness_ = t;
  layout();
}

void ScrollBar::setColor(std::uint32_t rgb) {
  startCap_->setColor(rgb & 0xFFFFFF);
  endCap_->setColor(rgb & 0xFFFFFF);
  body_->setColor(rgb & 0xFFFFFF);
}

void ScrollBar::layout() {
  double bodyLength = length_ - 2 * capLength_;
  if (vertical_) {
    placeQuad(*startCap_, 0, 0, thickness_, capLength_);
    placeQuad(*body_, 0, capLength_, thickness_, bodyLength);
    // Mirrored: the far cap's picture runs from the bar's end back towards its start.
    placeQuad(*endCap_, 0, 0, thickness_, capLength_);
    endCap_->setScaleY(-1);
    endCap_->setY(length_);
  } else {
    placeQuad(*startCap_, 0, 0, capLength_, thickness_);
    placeQuad(*body_, capLength_, 0, bodyLength, thickness_);
    placeQuad(*endCap_, 0, 0, capLength_, thickness_);
    endCap_->setScaleX(-1);
    endCap_->setX(length_);
  }
}

}  // namespace lexoria
