#pragma once
// Many textured quadrilaterals with per-vertex colours drawn as one object.
#include <vector>

#include "platform/display/objects/DisplayObject.h"
#include "platform/display/rendering/Painter.h"
#include "platform/display/textures/Texture.h"

namespace platform {

class Quad;
class Image;

class QuadBatch : public DisplayObject {
public:
  QuadBatch() = default;

  // Four vertices (top-left, top-right, bottom-left, bottom-right) in the batch's space.
  void addQuad(const Vertex (&vertices)[4], TexturePtr texture = nullptr, bool smoothing = true);
  // A quad or image as it is now, placed by `transform` (default: its own transform).
  void addQuad(const Quad& quad, double alpha = 1);
  void addQuad(const Quad& quad, double alpha, const Matrix& transform);
  void reset();
  int numQuads() const { return static_cast<int>(quads_.size()); }

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  void render(Painter& painter, const RenderState& state) override;
  void dispose() override;

private:
  struct Entry {
    Vertex v[4];
    TexturePtr texture;
    bool smoothing;
  };
  std::vector<Entry> quads_;
};

}  // namespace platform
