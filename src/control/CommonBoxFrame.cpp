/*
 * Merges the style options, fills in missing corner offsets and exponents at random, and builds up
 * to three quads from them. Changes of width, height or virtual scale all end in setSize, which
 * places the corners of each quad and then fits the content to the new box corners. That order
 * matters, because fitContent reads the corners back from the box quad.
 */
#include "control/CommonBoxFrame.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "WyPlatform/Util.h"
#include "control/ChromeArt.h"

namespace lexoria {

using namespace platform;

namespace {

// Multiplying two random numbers favours values near the base. With base 7, spread 12 and both
// numbers 0.5, v is 7 + 12 × 0.25 = 10, and a box offset of 20 in plus makes it 30.
Value randomList(const std::function<double()>& random, double base, double spread, const Value& plus = {}) {
  Value list = Value::array();
  for (std::size_t i = 0; i < 8; ++i) {
    double v = base + spread * random() * random();
    if (plus.isArray()) v += plus[i].toNumber();
    list.push(v);
  }
  return list;
}

}  // namespace

CommonBoxFrame::CommonBoxFrame(double innerWidth, double innerHeight, const Value& defaults, const Value& customize,
                               std::function<double()> random)
    : _width(innerWidth), _height(innerHeight), _hWidth(innerWidth / 2), _hHeight(innerHeight / 2) {
  if (!random) {
    // The shared pointer lets copies of the function continue one sequence and lets the const
    // lambda advance the generator.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
  }
  _options = Value::object();
  Util::extend(_options, defaults.isObject() ? defaults : STYLE_DEFAULT, customize);
  if (!_options["easingDegree"].isArray()) _options.set("easingDegree", randomList(random, 0, 4));
  if (!_options["boxSize"].isArray()) _options.set("boxSize", randomList(random, 0, 50));
  // Needs boxSize settled first: random border offsets are added to the box offsets, so the border
  // stands at least 7 outside the box. A null borderColor means no border.
  if (_options.has("borderColor") && !_options["borderColor"].isNullish() && !_options["borderSize"].isArray())
    _options.set("borderSize", randomList(random, 7, 12, _options["boxSize"]));

  // Shadow, border and box are created in this order because later children are drawn over earlier
  // ones.
  if (_options.has("shadowColor") && !_options["shadowColor"].isNullish()) {
    _shadowQuad = makeQuad(_options["shadowColor"]);
    _shadowQuad->setAlpha(_options["shadowAplha"].toNumber());
    _shadowQuad->setX(_shadowQuad->x() + _options["shadowPosition"][0].toNumber());
    _shadowQuad->setY(_shadowQuad->y() + _options["shadowPosition"][1].toNumber());
  }
  if (_options.has("borderColor") && !_options["borderColor"].isNullish())
    _borderQuad = makeQuad(_options["borderColor"]);
  _boxQuad = makeQuad(_options["boxColor"]);
  setTouchable(true);
  setFrameTouchable(true);
  setSize();
}

Strained9ImagePtr CommonBoxFrame::makeQuad(const Value& color) {
  auto tex = ChromeArt::findOr(FRAME_TEXTURE, 16, 16, 0xFFFFFFFF);
  auto quad = make<Strained9Image>(std::make_shared<Scale9Textures>(tex, Rectangle{4, 4, 8, 8}));
  if (color.isArray()) {
    for (int i = 0; i < 4; ++i) quad->setVertexColor(i, colorFromNumber(color[static_cast<std::size_t>(i)].toNumber()));
  } else {
    quad->setColor(colorFromNumber(color.toNumber()));
  }
  // Anchored at the centre of the size given at construction, for good.
  quad->setPosition(_hWidth, _hHeight);
  quad->setTouchable(false);
  addChild(quad);
  return quad;
}

void CommonBoxFrame::setWidth(double w) {
  _width = w;
  _hWidth = w / 2;
  setSize();
}

void CommonBoxFrame::setHeight(double h) {
  _height = h;
  _hHeight = h / 2;
  setSize();
}

void CommonBoxFrame::setBoxScale(double k) {
  _scale = k;
  setSize();
}

// Only one quad is switched: the border if there is one, otherwise the box.
void CommonBoxFrame::setFrameTouchable(bool t) {
  if (_borderQuad) _borderQuad->setTouchable(t);
  else if (_boxQuad) _boxQuad->setTouchable(t);
}

// Offsets and exponents both run x, y for each vertex in turn. With half width 100, offset 20,
// scale 0.5 and exponent 2, the left x is -120 × 0.25 = -30. Exponent 0 keeps a coordinate still,
// and at scale 1 every factor is 1.
void CommonBoxFrame::placeCorners(Strained9Image& quad, const Value& s) const {
  const Value& e = _options["easingDegree"];
  auto k = [&](std::size_t i) { return std::pow(_scale, e[i].toNumber()); };
  auto o = [&](std::size_t i) { return s[i].toNumber(); };
  quad.setVertexPositionXY(0, (-_hWidth - o(0)) * k(0), (-_hHeight - o(1)) * k(1));
  quad.setVertexPositionXY(1, (_hWidth + o(2)) * k(2), (-_hHeight - o(3)) * k(3));
  quad.setVertexPositionXY(2, (-_hWidth - o(4)) * k(4), (_hHeight + o(5)) * k(5));
  quad.setVertexPositionXY(3, (_hWidth + o(6)) * k(6), (_hHeight + o(7)) * k(7));
}

void CommonBoxFrame::setSize() {
  bool bordered = _options.has("borderColor") && !_options["borderColor"].isNullish();
  // With a border the shadow takes the border's offsets, so it follows the outermost outline.
  if (_shadowQuad) placeCorners(*_shadowQuad, bordered ? _options["borderSize"] : _options["boxSize"]);
  if (_borderQuad) placeCorners(*_borderQuad, _options["borderSize"]);
  placeCorners(*_boxQuad, _options["boxSize"]);
  fitContent();
}

void CommonBoxFrame::fitContent() {
  std::string mode = _options["contentScaling"].isString() ? _options["contentScaling"].asString() : "none";
  if (!_content || mode == CONTENT_SCALING_NONE) return;
  auto p = [&](int i) { return _boxQuad->getVertexPosition(i); };
  // Takes the inner of the two corners on each side, so the rectangle fits within the bent shape:
  // left corners at -120 and -100 give left = -100.
  double left = std::max(p(0).x, p(2).x), top = std::max(p(0).y, p(1).y);
  double right = std::min(p(1).x, p(3).x), bottom = std::min(p(2).y, p(3).y);
  if (mode == CONTENT_SCALING_CLIP) {
    if (_scale < 1) {
      // The inner rectangle about the anchor, in the content's own coordinates.
      Point anchor{_boxQuad->x(), _boxQuad->y()};
      _content->setClipRect(Rectangle{anchor.x + left - _content->x(), anchor.y + top - _content->y(),
                                      std::max(0.0, right - left), std::max(0.0, bottom - top)});
    } else {
      _content->setClipRect(std::nullopt);
    }
    return;
  }
  if (_scale == 1) {
    _content->setScale(1);
    return;
  }
  _content->setPosition(_hWidth + (left + right) / 2, _hHeight + (top + bottom) / 2);
  // A zero width or height gives scale 0 instead of a division by zero.
  double sx = _width != 0 ? (right - left) / _width : 0;
  double sy = _height != 0 ? (bottom - top) / _height : 0;
  if (mode == CONTENT_SCALING_ZOOM_KEEPASPECT) sx = sy = std::min(sx, sy);
  _content->setScaleX(sx);
  _content->setScaleY(sy);
}

// Created on first use and added above the quads, then fitted at once, since the box may already
// be scaled.
const std::shared_ptr<Sprite>& CommonBoxFrame::content() {
  if (!_content) {
    _content = make<Sprite>();
    _content->setPosition(_hWidth, _hHeight);
    addChild(_content);
    fitContent();
  }
  return _content;
}

// Measured from the quads' anchor and independent of the current scale. For inner width 200 and a
// first offset of 16, vertex 0 has x = -(100 + 16) = -116. The mask wraps the index into 0 to 3.
Point CommonBoxFrame::getVertexPositionAtFullScale(int vertex) const {
  std::size_t v = static_cast<std::size_t>(vertex & 3);
  const Value& s = _options["boxSize"];
  return {xDirectionByVertexID[v] * (_hWidth + s[v * 2].toNumber()),
          yDirectionByVertexID[v] * (_hHeight + s[v * 2 + 1].toNumber())};
}

bool CommonBoxFrame::getNumber(std::string_view name, double& out) const {
  if (name == "scale") {
    out = _scale;
    return true;
  }
  return Sprite::getNumber(name, out);
}

// The name "scale" drives the virtual scale, so setting it by name bends the corners and leaves
// the sprite's own scale alone.
bool CommonBoxFrame::setNumber(std::string_view name, double value) {
  if (name == "scale") {
    setBoxScale(value);
    return true;
  }
  return Sprite::setNumber(name, value);
}

}  // namespace lexoria
