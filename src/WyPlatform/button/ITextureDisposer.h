#pragma once
// An object that can own its textures and release them when it is disposed.

namespace lexoria {

class ITextureDisposer {
public:
  virtual ~ITextureDisposer() = default;
  virtual void disposeTexture() = 0;
  virtual void cancelDisposeTexture() = 0;
};

}  // namespace lexoria
