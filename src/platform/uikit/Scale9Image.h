#pragma once
// A nine-slice image: fixed corners, edges stretched in one direction, centre in both. When the
// size is below the two borders, both borders shrink equally and the centre is not drawn.
#include "platform/uikit/Scale9Textures.h"
#include "platform/uikit/SlicedImage.h"

namespace platform {

class Scale9Image : public SlicedImage {
public:
  // Starts at the texture's size times textureScale. Throws std::invalid_argument for null.
  explicit Scale9Image(Scale9TexturesPtr textures, double textureScale = 1);

  const Scale9TexturesPtr& textures() const { return textures_; }
  void setTextures(Scale9TexturesPtr t);
  void readjustSize();

protected:
  void drawPieces() override;

private:
  Scale9TexturesPtr textures_;
};

}  // namespace platform
