#pragma once
// A texture repeated to fill the image's size from its top-left corner; the last row and
// column show only the part of the texture that fits.
#include "platform/display/textures/Texture.h"
#include "platform/uikit/SlicedImage.h"

namespace platform {

class TiledImage : public SlicedImage {
public:
  // Starts at the texture's size times textureScale. Throws std::invalid_argument for null.
  explicit TiledImage(TexturePtr texture, double textureScale = 1);

  const TexturePtr& texture() const { return texture_; }
  void setTexture(TexturePtr t);

protected:
  void drawPieces() override;

private:
  TexturePtr texture_;
};

}  // namespace platform
