#pragma once
// A filled pie sector with the rate as a whole percentage in its centre. Every property takes
// effect at once, so tweens can animate the rate, the radius and the position.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ScoreChart : public platform::Sprite {
public:
  static constexpr int SIDES = 40;
  static constexpr double FONT_SIZE_PER_RADIUS = 39.7 / 55;
  // The widest the percentage may be, per radius, to stay inside the circle.
  static constexpr double TEXT_WIDTH_PER_RADIUS = 1.5;

  explicit ScoreChart(double rate = 0, double radius = 55, std::string postfix = "%",
                      std::uint32_t textColor = 0x4A86C8, std::uint32_t chartColor = 0xE5EEF8);

  double rate() const { return _rate; }
  void setRate(double r);
  double radius() const { return _radius; }
  void setRadius(double r);
  std::uint32_t textColor() const { return _text->color(); }
  void setTextColor(std::uint32_t c) { _text->setColor(c & 0xFFFFFF); }
  std::uint32_t chartColor() const { return _sector->color(); }
  void setChartColor(std::uint32_t c) { _sector->setColor(c); }
  const std::shared_ptr<platform::PolygonSector>& sector() const { return _sector; }
  const platform::TextFieldPtr& text() const { return _text; }

  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

private:
  void fitText();

  double _rate = 0;
  double _radius;
  std::string _postfix;
  std::shared_ptr<platform::PolygonSector> _sector;
  platform::TextFieldPtr _text;
};

}  // namespace lexoria
