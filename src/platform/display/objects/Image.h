#pragma once
// A quad showing a texture, tinted by its vertex colours. Corner texture coordinates can be
// set; a negative scale mirrors it. The texture is shared: the image keeps it alive.
#include "platform/display/objects/Quad.h"
#include "platform/display/textures/Texture.h"

namespace platform {

class Image : public Quad {
public:
  explicit Image(TexturePtr texture);

  const TexturePtr& texture() const { return texture_; }
  // Keeps the image's size; call readjustSize to take the new texture's size.
  void setTexture(TexturePtr texture);
  void readjustSize();

  // Texture coordinates of a corner, in 0..1 of the texture.
  Point getTexCoords(int corner) const;
  void setTexCoords(int corner, const Point& uv);

  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool s) { smoothing_ = s; }

  void render(Painter& painter, const RenderState& state) override;
  // Drops the texture reference (the texture itself lives on while others hold it).
  void dispose() override;

  Value getProperty(std::string_view name) const override;
  bool setProperty(std::string_view name, const Value& value) override;

  // The four vertices as drawn: a trimmed texture's region placed inside its frame.
  void frameVertices(Vertex (&out)[4]) const;

private:
  TexturePtr texture_;
  bool smoothing_ = true;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace platform
