#pragma once
// Shared pages of texture for the many small pictures made at run time (text fields' pixels):
// pictures on one page draw in one batch with each other instead of one draw call each. A
// picture's place is given back when the last holder of its texture lets it go, and a page
// with no pictures left is freed.
#include <cstddef>
#include <memory>

#include "platform/display/textures/Texture.h"

namespace platform {

class TexturePages {
public:
  explicit TexturePages(int pageWidth = 2048, int pageHeight = 1024);
  ~TexturePages();
  TexturePages(const TexturePages&) = delete;
  TexturePages& operator=(const TexturePages&) = delete;

  // The pages text fields share.
  static TexturePages& shared();

  // A texture showing a copy of the ARGB8888 buffer at `scale` pixels per point, on a page;
  // null when it is too large for one (the caller then makes a texture of its own).
  TexturePtr add(const backend::Surface& pixels, double scale = 1);
  std::size_t pageCount() const;

  struct State;

private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
