/*
 * Keeps quads as copies of four vertices each, already moved into the batch's own space, and draws
 * them in the order they were added. Moving or fading a source quad afterwards leaves its copy as
 * it was, so the owner resets the batch and adds the quads again to show the change.
 */
#include "platform/display/rendering/QuadBatch.h"

#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"

namespace platform {

void QuadBatch::addQuad(const Vertex (&v)[4], TexturePtr texture, bool smoothing) {
  Entry e{{v[0], v[1], v[2], v[3]}, std::move(texture), smoothing};
  quads_.push_back(std::move(e));
}

void QuadBatch::addQuad(const Quad& quad, double alpha) { addQuad(quad, alpha, quad.transformationMatrix()); }

void QuadBatch::addQuad(const Quad& quad, double alpha, const Matrix& m) {
  Entry e;
  TexturePtr tex;
  bool smoothing = true;
  if (const auto* img = dynamic_cast<const Image*>(&quad)) {
    img->frameVertices(e.v);
    tex = img->texture();
    smoothing = img->smoothing();
  } else {
    for (int i = 0; i < 4; ++i) e.v[i] = quad.vertices()[i];
  }
  // The passed alpha and the quad's own are folded into each vertex: 0.5 passed, 0.5 on the quad
  // and 1 on the vertex store 0.25.
  double a = alpha * quad.alpha();
  for (auto& v : e.v) {
    Point p = m.transform(v.x, v.y);
    v.x = static_cast<float>(p.x);
    v.y = static_cast<float>(p.y);
    v.alpha = static_cast<float>(v.alpha * a);
  }
  e.texture = std::move(tex);
  e.smoothing = smoothing;
  quads_.push_back(std::move(e));
}

void QuadBatch::reset() { quads_.clear(); }

Rectangle QuadBatch::getBounds(const DisplayObject* targetSpace) const {
  // Without vertices there is nothing to enclose, so the base class answers.
  if (quads_.empty()) return DisplayObject::getBounds(targetSpace);
  Matrix m = getTransformationMatrix(targetSpace);
  BoundsBuilder bounds;
  for (const auto& q : quads_)
    for (const auto& v : q.v) bounds.add(m.transform(v.x, v.y));
  return bounds.rect();
}

void QuadBatch::render(Painter& painter, const RenderState& state) {
  for (const auto& q : quads_) painter.drawQuad(q.v, q.texture.get(), state, q.smoothing);
}

void QuadBatch::dispose() {
  quads_.clear();
  DisplayObject::dispose();
}

}  // namespace platform
