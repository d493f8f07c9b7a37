#include "control/ScoreChart.h"

#include <cmath>

#include "WyPlatform/text/TypeWriter.h"

namespace lexoria {

using namespace platform;

ScoreChart::ScoreChart(double rate, double radius, std::string postfix, std::uint32_t textColor,
                       std::uint32_t chartColor)
    : _radius(radius), _postfix(std::move(postfix)),
      _sector(make<PolygonSector>(SIDES, radius, 0, 0, 0, chartColor & 0xFFFFFF)) {
  _sector->setTouchable(false);
  addChild(_sector);
  // The box keeps the size it was made with; only the font follows the radius.
  _text = TypeWriter::textField(
      "", TypeWriter::STYLE_SCORECHART,
      Value{{"color", static_cast<double>(textColor & 0xFFFFFF)}, {"size", radius * FONT_SIZE_PER_RADIUS}},
      radius * 3.3, radius * 0.9);
  _text->setPivot(radius * 3.3 / 2, radius * 0.9 / 2);
  _text->setTouchable(false);
  addChild(_text);
  setRate(rate);
}

void ScoreChart::setRate(double r) {
  _rate = r;
  _sector->setEndAngle(360 * r);
  // Halves round up: 12.5 shows 13.
  _text->setText(std::to_string(static_cast<long long>(std::floor(100 * r + 0.5))) + _postfix);
  fitText();
}

void ScoreChart::setRadius(double r) {
  _radius = r;
  _sector->setRadius(r);
  fitText();
}

void ScoreChart::fitText() {
  // The box is far wider than the circle: it does not keep a long percentage ("100%") off the
  // circle's edge, so the font gives way just as far as that needs.
  const double size = _radius * FONT_SIZE_PER_RADIUS;
  _text->setFontSize(size);
  const double width = _text->textBounds().width;
  const double room = _radius * TEXT_WIDTH_PER_RADIUS;
  if (width > room) _text->setFontSize(_text->effectiveFontSize() * room / width);
}

bool ScoreChart::getNumber(std::string_view name, double& out) const {
  if (name == "rate") {
    out = _rate;
    return true;
  }
  if (name == "radius") {
    out = _radius;
    return true;
  }
  return Sprite::getNumber(name, out);
}

bool ScoreChart::setNumber(std::string_view name, double value) {
  if (name == "rate") {
    setRate(value);
    return true;
  }
  if (name == "radius") {
    setRadius(value);
    return true;
  }
  return Sprite::setNumber(name, value);
}

}  // namespace lexoria
