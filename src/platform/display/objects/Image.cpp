#include "platform/display/objects/Image.h"

namespace platform {

Image::Image(TexturePtr texture) : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0), texture_(std::move(texture)) {}

void Image::setTexture(TexturePtr texture) { texture_ = std::move(texture); }

void Image::readjustSize() {
  if (!texture_) return;
  // Keep corner colours and texture coordinates; reset only the positions.
  resetPositions(texture_->width(), texture_->height());
}

Point Image::getTexCoords(int corner) const {
  if (corner < 0 || corner >= 4) return {};
  return {vertices_[corner].u, vertices_[corner].v};
}

void Image::setTexCoords(int corner, const Point& uv) {
  if (corner < 0 || corner >= 4) return;
  vertices_[corner].u = static_cast<float>(uv.x);
  vertices_[corner].v = static_cast<float>(uv.y);
}

void Image::frameVertices(Vertex (&out)[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = vertices_[i];
  if (!texture_ || !texture_->frame()) return;
  // A trimmed texture: its region covers only part of the frame; map the quad's corners
  // (which span the frame) onto the region's place inside it.
  const Rectangle& f = *texture_->frame();
  if (f.width <= 0 || f.height <= 0) return;
  double rw = texture_->rotated() ? texture_->region().height : texture_->region().width;
  double rh = texture_->rotated() ? texture_->region().width : texture_->region().height;
  double u0 = -f.x / f.width, v0 = -f.y / f.height;
  double u1 = u0 + rw / f.width, v1 = v0 + rh / f.height;
  // Corner positions are bilinear in (s, t) of the frame; evaluate at the region's corners.
  auto lerp = [&](double s, double t, float Vertex::*field) {
    double top = vertices_[0].*field + (vertices_[1].*field - vertices_[0].*field) * s;
    double bottom = vertices_[2].*field + (vertices_[3].*field - vertices_[2].*field) * s;
    return static_cast<float>(top + (bottom - top) * t);
  };
  const double ss[4] = {u0, u1, u0, u1}, ts[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    out[i].x = lerp(ss[i], ts[i], &Vertex::x);
    out[i].y = lerp(ss[i], ts[i], &Vertex::y);
  }
}

void Image::render(Painter& painter, const RenderState& state) {
  if (!texture_) return;
  if (!texture_->frame()) {
    painter.drawQuad(vertices_, texture_.get(), state, smoothing_);
    return;
  }
  Vertex v[4];
  frameVertices(v);
  painter.drawQuad(v, texture_.get(), state, smoothing_);
}

void Image::dispose() {
  texture_.reset();
  Quad::dispose();
}

Value Image::getProperty(std::string_view name) const {
  if (name == "smoothing") return smoothing_;
  if (name == "texture") return texture_ ? Value::reference(texture_) : Value::null();
  return Quad::getProperty(name);
}

bool Image::setProperty(std::string_view name, const Value& value) {
  if (name == "smoothing") {
    // "none" switches filtering off; any other string or true keeps it.
    smoothing_ = value.isString() ? value.asString() != "none" : value.truthy();
    return true;
  }
  if (name == "texture") {
    if (auto t = value.refAs<Texture>()) setTexture(t);
    return true;
  }
  return Quad::setProperty(name, value);
}

}  // namespace platform
