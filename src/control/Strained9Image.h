#pragma once
// A nine-slice texture drawn into the quadrilateral of four movable, colourable corners. The
// border pieces keep their thickness along each edge; the edge pieces and the centre stretch.
// The nominal width and height decide the border thickness, whether the centre row and column
// are drawn, the bounds and nothing else; the hit test follows the corners. Corners: 0 top-left,
// 1 top-right, 2 bottom-left, 3 bottom-right.
#include <array>
#include <cstdint>
#include <memory>

#include "control/StrainedImage.h"
#include "platform/display/rendering/QuadBatch.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Scale9Textures.h"

namespace lexoria {

class Strained9Image : public platform::Control {
public:
  explicit Strained9Image(platform::Scale9TexturesPtr textures, double textureScale = 1);

  platform::Point getVertexPosition(int corner) const { return _points[cornerPoint(corner)]; }
  void setVertexPosition(int corner, const platform::Point& p);
  void setVertexPositionXY(int corner, double x, double y) { setVertexPosition(corner, {x, y}); }
  std::uint32_t getVertexColor(int corner) const { return _colors[cornerPoint(corner)]; }
  void setVertexColor(int corner, std::uint32_t rgb);

  const platform::Scale9TexturesPtr& textures() const { return _textures; }
  // Null is refused with platform::Error.
  void setTextures(platform::Scale9TexturesPtr t);
  double textureScale() const { return _textureScale; }
  void setTextureScale(double s);
  bool smoothing() const { return _smoothing; }
  void setSmoothing(bool s);
  std::uint32_t color() const { return _color; }
  void setColor(std::uint32_t rgb);
  bool useSeparateBatch() const { return _useSeparateBatch; }
  void setUseSeparateBatch(bool s);
  bool isUniformColor() const { return _uniformColor; }
  void readjustSize();

  platform::DisplayObject* hitTest(const platform::Point& local, bool forTouch = false) override;

  // The 4 × 4 grid as last validated, row by row, and the drawing batch.
  const std::array<platform::Point, 16>& gridPoints() const { return _points; }
  const std::array<std::uint32_t, 16>& gridColors() const { return _colors; }
  const std::shared_ptr<platform::QuadBatch>& batch() const { return _batch; }
  // The one piece image that carries every piece of every instance into its batch.
  static std::shared_ptr<StrainedImage> pieceImage() { return sharedPiece(); }

protected:
  void draw() override;

private:
  static std::size_t cornerPoint(int corner);
  static std::shared_ptr<StrainedImage>& sharedPiece();
  platform::Rectangle frame() const;

  platform::Scale9TexturesPtr _textures;
  double _textureScale;
  bool _smoothing = true;
  std::uint32_t _color = 0xFFFFFF;
  bool _uniformColor = true;
  bool _useSeparateBatch = true;
  std::array<platform::Point, 16> _points{};
  std::array<std::uint32_t, 16> _colors{};
  std::shared_ptr<platform::QuadBatch> _batch;
};

using Strained9ImagePtr = std::shared_ptr<Strained9Image>;

}  // namespace lexoria
