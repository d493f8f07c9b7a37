#pragma once
// A three-slice image: the two end regions keep their proportions (scaled with the image's
// thickness across the direction), the middle region stretches along it.
#include "platform/uikit/Scale3Textures.h"
#include "platform/uikit/SlicedImage.h"

namespace platform {

class Scale3Image : public SlicedImage {
public:
  // Starts at the texture's size times textureScale. Throws std::invalid_argument for null.
  explicit Scale3Image(Scale3TexturesPtr textures, double textureScale = 1);

  const Scale3TexturesPtr& textures() const { return textures_; }
  void setTextures(Scale3TexturesPtr t);
  void readjustSize();

protected:
  void drawPieces() override;

private:
  Scale3TexturesPtr textures_;
};

}  // namespace platform
