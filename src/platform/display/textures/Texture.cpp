#include "platform/display/textures/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/core/Trace.h"
#include "platform/display/DisplayError.h"

namespace platform {

// The decoded pixels (ARGB8888) and the upload made from them.
struct Texture::Root {
  SDL_Surface* source = nullptr;
  double scale = 1;
  int w = 0, h = 0;
  SDL_Texture* uploaded = nullptr;
  SDL_Renderer* uploadedFor = nullptr;
  bool disposed = false;
  bool wasUploaded = false;
  bool opaque = false;
  std::uint64_t serial = 0;
  std::function<void()> onRestore;

  ~Root();
  void dropUpload() {
    if (uploaded) SDL_DestroyTexture(uploaded);
    uploaded = nullptr;
    uploadedFor = nullptr;
  }
};

namespace {

std::uint64_t newSerial() {
  static std::uint64_t next = 1;
  return next++;
}

std::unordered_set<Texture::Root*>& roots() {
  static std::unordered_set<Texture::Root*> r;
  return r;
}

// Whether every pixel of the ARGB8888 surface has full alpha.
bool allOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const std::uint32_t*>(static_cast<const void*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch));
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < s->w; ++x) all &= row[x];
    if ((all & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
}

std::shared_ptr<Texture::Root> makeRoot(SDL_Surface* argb, double scale) {
  auto root = std::make_shared<Texture::Root>();
  root->opaque = allOpaque(argb);
  root->source = argb;
  root->scale = scale > 0 ? scale : 1;
  root->w = argb->w;
  root->h = argb->h;
  root->serial = newSerial();
  roots().insert(root.get());
  return root;
}

SDL_Surface* toArgb(SDL_Surface* s) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!c) throw DisplayError(std::string("cannot convert picture: ") + SDL_GetError());
  return c;
}

}  // namespace

Texture::Root::~Root() {
  // Upload handles die with their renderer: releaseUploads clears them first.
  if (uploaded) SDL_DestroyTexture(uploaded);
  if (source) SDL_FreeSurface(source);
  roots().erase(this);
}

Texture::~Texture() = default;

TexturePtr Texture::fromBytes(const void* data, std::size_t size, const std::string& what, double scale) {
  if (!data || size < 4) throw DisplayError("not a picture (too short): " + what);
  const auto* b = static_cast<const unsigned char*>(data);
  // Only the formats we decode: PNG, JPEG and GIF, by their signatures.
  bool png = size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
  bool jpeg = b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
  bool gif = size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0);
  if (!png && !jpeg && !gif) throw DisplayError("not a PNG, JPEG or GIF picture: " + what);
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) throw DisplayError("cannot read picture: " + what);
  const char* type = png ? "PNG" : (jpeg ? "JPG" : "GIF");
  SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type);
  if (!s) throw DisplayError("cannot decode picture " + what + ": " + IMG_GetError());
  SDL_Surface* argb = nullptr;
  try {
    argb = toArgb(s);
  } catch (...) {
    SDL_FreeSurface(s);
    throw;
  }
  SDL_FreeSurface(s);
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(argb, scale);
  t->region_ = {0, 0, argb->w / t->root_->scale, argb->h / t->root_->scale};
  return t;
}

TexturePtr Texture::fromFile(const std::string& path, double scale) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) throw DisplayError("cannot open picture " + path);
  Sint64 n = SDL_RWsize(rw);
  if (n < 0 || n > (1 << 30)) {
    SDL_RWclose(rw);
    throw DisplayError("cannot read picture " + path);
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
  std::size_t got = n > 0 ? SDL_RWread(rw, bytes.data(), 1, bytes.size()) : 0;
  SDL_RWclose(rw);
  if (got != bytes.size()) throw DisplayError("cannot read picture " + path);
  return fromBytes(bytes.data(), bytes.size(), path, scale);
}

TexturePtr Texture::fromSurface(SDL_Surface* surface, double scale) {
  if (!surface) throw DisplayError("no surface");
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(toArgb(surface), scale);
  t->region_ = {0, 0, surface->w / t->root_->scale, surface->h / t->root_->scale};
  return t;
}

TexturePtr Texture::copy(double scale) const {
  if (!root_ || !root_->source) throw DisplayError("cannot copy a disposed texture");
  SDL_Surface* s = SDL_DuplicateSurface(root_->source);
  if (!s) throw DisplayError(std::string("cannot copy texture: ") + SDL_GetError());
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(s, scale);
  t->region_ = {0, 0, s->w / t->root_->scale, s->h / t->root_->scale};
  return t;
}

TexturePtr Texture::fromColor(int width, int height, std::uint32_t argb, double scale) {
  if (scale <= 0) scale = 1;
  int pw = std::max(1, static_cast<int>(width * scale + 0.5)), ph = std::max(1, static_cast<int>(height * scale + 0.5));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) throw DisplayError(std::string("cannot make texture: ") + SDL_GetError());
  SDL_FillRect(s, nullptr, argb);
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(s, scale);
  t->region_ = {0, 0, pw / scale, ph / scale};
  return t;
}

TexturePtr Texture::fromTexture(TexturePtr parent, const Rectangle& region, std::optional<Rectangle> frame,
                                bool rotated) {
  if (!parent) throw DisplayError("sub-texture without a parent");
  auto t = TexturePtr(new Texture());
  t->root_ = parent->root_;
  t->parent_ = std::move(parent);
  t->region_ = region;
  t->frame_ = frame;
  t->rotated_ = rotated;
  return t;
}

double Texture::width() const {
  if (frame_) return frame_->width;
  return rotated_ ? region_.height : region_.width;
}

double Texture::height() const {
  if (frame_) return frame_->height;
  return rotated_ ? region_.width : region_.height;
}

int Texture::nativeWidth() const { return root_ ? root_->w : 0; }
int Texture::nativeHeight() const { return root_ ? root_->h : 0; }
double Texture::scale() const { return root_ ? root_->scale : 1; }

Point Texture::toRootUV(double u, double v) const {
  if (!parent_) return {u, v};
  // A rotated region is stored turned a quarter clockwise and shown upright.
  double pu, pv;
  double pw = parent_->rotated_ ? parent_->region_.height : parent_->region_.width;
  double ph = parent_->rotated_ ? parent_->region_.width : parent_->region_.height;
  if (pw <= 0 || ph <= 0) return {0, 0};
  if (rotated_) {
    pu = (region_.x + (1 - v) * region_.width) / pw;
    pv = (region_.y + u * region_.height) / ph;
  } else {
    pu = (region_.x + u * region_.width) / pw;
    pv = (region_.y + v * region_.height) / ph;
  }
  return parent_->toRootUV(pu, pv);
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) const {
  Root* r = root_.get();
  if (!r || r->disposed || !r->source || !renderer) return nullptr;
  if (r->uploaded && r->uploadedFor == renderer) return r->uploaded;
  r->dropUpload();
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, r->source);
  if (!tex) {
    trace(std::string("texture upload failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  r->uploaded = tex;
  r->uploadedFor = renderer;
  bool restored = r->wasUploaded;
  r->wasUploaded = true;
  if (restored && r->onRestore) r->onRestore();
  return tex;
}

bool Texture::updatePixels(int x, int y, SDL_Surface* pixels, int clear) {
  Root* r = root_.get();
  if (parent_ || !r || r->disposed || !r->source || !pixels) return false;
  if (x < 0 || y < 0 || x + pixels->w > r->w || y + pixels->h > r->h) return false;
  SDL_Rect area{std::max(0, x - clear), std::max(0, y - clear), 0, 0};
  area.w = std::min(r->w, x + pixels->w + clear) - area.x;
  area.h = std::min(r->h, y + pixels->h + clear) - area.y;
  SDL_FillRect(r->source, &area, 0);
  SDL_Rect to{x, y, pixels->w, pixels->h};
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(pixels, &mode);
  SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);  // a copy, alpha and all
  bool ok = SDL_BlitSurface(pixels, nullptr, r->source, &to) == 0;
  SDL_SetSurfaceBlendMode(pixels, mode);
  if (!ok) return false;
  Uint32 format = 0;
  if (r->uploaded && (SDL_QueryTexture(r->uploaded, &format, nullptr, nullptr, nullptr) != 0 ||
                      format != SDL_PIXELFORMAT_ARGB8888))
    r->dropUpload();  // made in another format: uploaded whole again on its next use
  if (r->uploaded) {
    const auto* at = static_cast<const std::uint8_t*>(r->source->pixels) + area.y * r->source->pitch + area.x * 4;
    SDL_UpdateTexture(r->uploaded, &area, at, r->source->pitch);
  }
  r->serial = newSerial();
  r->opaque = r->opaque && clear == 0 && allOpaque(pixels);
  return true;
}

std::uint64_t Texture::serial() const { return root_ && !root_->disposed ? root_->serial : 0; }

bool Texture::opaque() const { return root_ && root_->opaque; }

std::uint32_t Texture::sourcePixel(int x, int y) const {
  if (!root_ || !root_->source || x < 0 || y < 0 || x >= root_->w || y >= root_->h) return 0;
  SDL_Surface* s = root_->source;
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
  std::uint32_t p;
  std::memcpy(&p, row + x * 4, 4);
  return p;
}

void Texture::dispose() {
  if (!root_) return;
  // Sub-textures share their root's pixels; releasing one frees nothing.
  if (parent_) return;
  // Still shown elsewhere (an image, a sub-texture): the pixels go with the last holder.
  if (weak_from_this().use_count() > 1 || root_.use_count() > 1) return;
  root_->dropUpload();
  if (root_->source) SDL_FreeSurface(root_->source);
  root_->source = nullptr;
  root_->disposed = true;
}

bool Texture::isDisposed() const { return !root_ || root_->disposed; }

void Texture::setOnRestore(std::function<void()> f) {
  if (root_) root_->onRestore = std::move(f);
}

void Texture::releaseUploads(SDL_Renderer* renderer) {
  for (Root* r : roots())
    if (r->uploaded && (!renderer || r->uploadedFor == renderer)) r->dropUpload();
}

std::size_t Texture::liveRootCount() {
  return static_cast<std::size_t>(
      std::count_if(roots().begin(), roots().end(), [](Root* r) { return r->source != nullptr; }));
}

std::size_t Texture::liveRootBytes() {
  std::size_t bytes = 0;
  for (const Root* r : roots())
    if (r->source) bytes += static_cast<std::size_t>(r->source->pitch) * static_cast<std::size_t>(r->source->h);
  return bytes;
}

}  // namespace platform
