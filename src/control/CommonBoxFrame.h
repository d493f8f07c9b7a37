#pragma once
// A box that looks drawn by hand: a shadow, a border and the box, each a bendable nine-slice
// image whose corners stand a little outside the inner rectangle. The virtual scale draws each
// corner coordinate towards the centre at its own rate, so the box wobbles as it zooms; a content
// container can follow by clipping or zooming.
#include <array>
#include <functional>
#include <memory>

#include "control/Strained9Image.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class CommonBoxFrame : public platform::Sprite {
public:
  static constexpr const char* CONTENT_SCALING_NONE = "none";
  static constexpr const char* CONTENT_SCALING_CLIP = "clip";
  static constexpr const char* CONTENT_SCALING_ZOOM = "zoom";
  static constexpr const char* CONTENT_SCALING_ZOOM_KEEPASPECT = "z_ka";
  static constexpr const char* FRAME_TEXTURE = "Frame_Quad";

  static inline const platform::Value STYLE_DEFAULT{
      {"boxColor", 0xFFFFFF}, {"borderColor", 0xA5A5A5}, {"contentScaling", CONTENT_SCALING_CLIP}};
  static inline const platform::Value STYLE_DIALOG{
      {"boxColor", 0xFFFFFF},
      {"boxSize", platform::Value::array({16, 15, 0, 0, 0, 30, 12, 0})},
      {"borderColor", 0x000000},
      {"borderSize", platform::Value::array({29, 27, 9, 10, 9, 44, 26, 11})},
      {"contentScaling", CONTENT_SCALING_CLIP}};
  static inline const platform::Value STYLE_BOX_1{
      {"boxColor", 0xFFFFFF},
      {"boxSize", platform::Value::array({49, 26, 46, 0, 0, 16, 0, 0})},
      {"borderColor", 0xA5A5A5},
      {"borderSize", platform::Value::array({61, 35, 58, 12, 12, 33, 25, 15})},
      {"contentScaling", CONTENT_SCALING_CLIP}};
  static inline const platform::Value STYLE_BUTTON_1{
      {"boxColor", platform::Value::array({0xFFFFFF, 0xFFFFFF, 0xD9D9D9, 0xD9D9D9})},
      {"boxSize", platform::Value::array({21, 2, 24, 0, 0, 5, 0, 0})},
      {"borderColor", 0x000000},
      {"borderSize", platform::Value::array({31, 10, 34, 9, 5, 13, 13, 8})},
      {"shadowColor", 0x000000},
      {"shadowAplha", 0.5},
      {"shadowPosition", platform::Value::array({9, 12})},
      {"contentScaling", CONTENT_SCALING_NONE}};

  static constexpr int xDirectionByVertexID[4] = {-1, 1, -1, 1};
  static constexpr int yDirectionByVertexID[4] = {-1, -1, 1, 1};

  // random: numbers in [0, 1) for the offsets and exponents an option leaves out.
  CommonBoxFrame(double innerWidth, double innerHeight, const platform::Value& defaults = STYLE_DEFAULT,
                 const platform::Value& customize = platform::Value(), std::function<double()> random = {});

  double innerWidth() const { return _width; }
  double innerHeight() const { return _height; }
  void setWidth(double w) override;
  void setHeight(double h) override;
  double scale() const { return _scale; }
  void setBoxScale(double k);
  const std::shared_ptr<platform::Sprite>& content();
  void setFrameTouchable(bool t);
  platform::Point getVertexPositionAtFullScale(int vertex) const;

  const platform::Value& options() const { return _options; }
  const Strained9ImagePtr& boxQuad() const { return _boxQuad; }
  const Strained9ImagePtr& borderQuad() const { return _borderQuad; }
  const Strained9ImagePtr& shadowQuad() const { return _shadowQuad; }

  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

private:
  Strained9ImagePtr makeQuad(const platform::Value& color);
  void setSize();
  void placeCorners(Strained9Image& quad, const platform::Value& offsets) const;
  void fitContent();

  platform::Value _options;
  double _width, _height, _hWidth, _hHeight;
  double _scale = 1;
  Strained9ImagePtr _boxQuad, _borderQuad, _shadowQuad;
  std::shared_ptr<platform::Sprite> _content;
};

}  // namespace lexoria
