/*
 * Keeps decoded pixels in a shared root and hands out textures as views on it, uploading to the
 * GPU only when a renderer asks. Sub-textures share the root and hold their parent, through which
 * their coordinates are resolved. A pixel update changes the source, refreshes or drops the
 * upload, and gives the root a new serial, which marks derived data such as the alpha tiles as
 * stale. Every root is listed in one set, so a renderer's uploads can be dropped before it goes.
 */
#include "platform/display/textures/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <unordered_set>

#include "platform/backend/Pictures.h"
#include "platform/backend/Render.h"

#include "platform/core/Trace.h"
#include "platform/display/DisplayError.h"

namespace platform {

// The decoded pixels (ARGB8888) and the upload made from them.
struct Texture::Root {
  // Kept after the upload, so that a dropped upload can be made again; empty once disposed.
  backend::Surface source;
  // Pixels per logical unit: 200 pixels at scale 2 are 100 units wide.
  double scale = 1;
  int w = 0, h = 0;
  backend::GpuTexture* uploaded = nullptr;
  backend::Renderer* uploadedFor = nullptr;
  bool disposed = false;
  // Stays set when the upload is dropped, which tells a restored upload from the first one.
  bool wasUploaded = false;
  // After creation this only ever goes from true to false, so false does not prove that a clear
  // pixel exists.
  bool opaque = false;
  std::uint64_t serial = 0;
  Texture::AlphaTiles tiles;
  std::function<void()> onRestore;

  ~Root();
  void dropUpload() {
    backend::destroyTexture(uploaded);
    uploaded = nullptr;
    uploadedFor = nullptr;
  }
};

namespace {

// One counter serves all roots, so two roots never share a serial; starting at 1 leaves 0 to mean
// no pixels.
std::uint64_t newSerial() {
  static std::uint64_t next = 1;
  return next++;
}

// The set does not own its roots: each enters in makeRoot and must leave in its destructor, or the
// loops over the set would follow dead pointers.
std::unordered_set<Texture::Root*>& roots() {
  static std::unordered_set<Texture::Root*> r;
  return r;
}

// Whether every pixel of the ARGB8888 buffer has full alpha.
bool allOpaque(const backend::Surface& s) {
  for (int y = 0; y < s.height(); ++y) {
    const std::uint32_t* row = s.row(y);
    // ANDing a row keeps the alpha byte at 0xFF only if every pixel has it, and testing after each
    // row ends early.
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < s.width(); ++x) all &= row[x];
    if ((all & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
}

std::shared_ptr<Texture::Root> makeRoot(backend::Surface argb, double scale) {
  auto root = std::make_shared<Texture::Root>();
  // Opacity and size are read before the buffer is moved into the root.
  root->opaque = allOpaque(argb);
  root->scale = scale > 0 ? scale : 1;
  root->w = argb.width();
  root->h = argb.height();
  root->source = std::move(argb);
  root->serial = newSerial();
  roots().insert(root.get());
  return root;
}

backend::Surface toArgb(const backend::Surface& s) {
  backend::Surface c = s.toArgb();
  if (!c) throw DisplayError("cannot convert picture: " + backend::lastError());
  return c;
}

}  // namespace

Texture::Root::~Root() {
  // Upload handles die with their renderer: releaseUploads clears them first.
  backend::destroyTexture(uploaded);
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
  // The decoder is told the type found in the bytes, whatever a file's name says.
  const char* type = png ? "PNG" : (jpeg ? "JPG" : "GIF");
  backend::Surface s = backend::decodePicture({b, size}, type);
  if (!s) throw DisplayError("cannot decode picture " + what + ": " + backend::pictureError());
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(toArgb(s), scale);
  t->region_ = {0, 0, t->root_->w / t->root_->scale, t->root_->h / t->root_->scale};
  return t;
}

TexturePtr Texture::fromFile(const std::string& path, double scale) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DisplayError("cannot open picture " + path);
  in.seekg(0, std::ios::end);
  const std::streamoff n = in.tellg();
  // tellg gives -1 on failure; sizes up to 1 GiB pass. An empty file skips the read below and is
  // refused by fromBytes as too short.
  if (n < 0 || n > (1 << 30)) throw DisplayError("cannot read picture " + path);
  in.seekg(0);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
  if (n > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), n)) throw DisplayError("cannot read picture " + path);
  return fromBytes(bytes.data(), bytes.size(), path, scale);
}

TexturePtr Texture::fromSurface(const backend::Surface& surface, double scale) {
  if (!surface) throw DisplayError("no surface");
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(toArgb(surface), scale);
  t->region_ = {0, 0, surface.width() / t->root_->scale, surface.height() / t->root_->scale};
  return t;
}

// Called on a sub-texture, this copies the whole root and not just the region.
TexturePtr Texture::copy(double scale) const {
  if (!root_ || !root_->source) throw DisplayError("cannot copy a disposed texture");
  backend::Surface s = root_->source.duplicate();
  if (!s) throw DisplayError("cannot copy texture: " + backend::lastError());
  const int w = s.width(), h = s.height();
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(std::move(s), scale);
  t->region_ = {0, 0, w / t->root_->scale, h / t->root_->scale};
  return t;
}

TexturePtr Texture::fromColor(int width, int height, std::uint32_t argb, double scale) {
  if (scale <= 0) scale = 1;
  // Rounds to whole pixels, at least one. A width of 10 at scale 1.25 makes 13 pixels, and the
  // region below then reports 10.4 units.
  int pw = std::max(1, static_cast<int>(width * scale + 0.5)), ph = std::max(1, static_cast<int>(height * scale + 0.5));
  backend::Surface s = backend::Surface::create(pw, ph);
  if (!s) throw DisplayError("cannot make texture: " + backend::lastError());
  s.fill(argb);
  auto t = TexturePtr(new Texture());
  t->root_ = makeRoot(std::move(s), scale);
  t->region_ = {0, 0, pw / scale, ph / scale};
  return t;
}

TexturePtr Texture::fromTexture(TexturePtr parent, const Rectangle& region, std::optional<Rectangle> frame,
                                bool rotated) {
  if (!parent) throw DisplayError("sub-texture without a parent");
  auto t = TexturePtr(new Texture());
  // The root is taken before the parent pointer is moved away.
  t->root_ = parent->root_;
  t->parent_ = std::move(parent);
  t->region_ = region;
  t->frame_ = frame;
  t->rotated_ = rotated;
  return t;
}

double Texture::width() const {
  if (frame_) return frame_->width;
  // A rotated region is shown with its sides swapped: 30 by 50 as stored is 50 wide.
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
  // The parent's size as shown upright, because the region is given in those coordinates.
  double pw = parent_->rotated_ ? parent_->region_.height : parent_->region_.width;
  double ph = parent_->rotated_ ? parent_->region_.width : parent_->region_.height;
  if (pw <= 0 || ph <= 0) return {0, 0};
  if (rotated_) {
    // For a 30 by 50 region at the origin of a 100 by 100 parent, the shown top left (0, 0) maps
    // to (0.3, 0), the stored top right corner.
    pu = (region_.x + (1 - v) * region_.width) / pw;
    pv = (region_.y + u * region_.height) / ph;
  } else {
    pu = (region_.x + u * region_.width) / pw;
    pv = (region_.y + v * region_.height) / ph;
  }
  return parent_->toRootUV(pu, pv);
}

backend::GpuTexture* Texture::gpuTexture(backend::Renderer* renderer) const {
  Root* r = root_.get();
  if (!r || r->disposed || !r->source || !renderer) return nullptr;
  if (r->uploaded && r->uploadedFor == renderer) return r->uploaded;
  // A root holds one upload at a time, so asking with another renderer replaces it.
  r->dropUpload();
  backend::GpuTexture* tex = backend::uploadSurface(renderer, r->source);
  if (!tex) {
    // Nothing is stored on failure, so the next call tries again.
    trace("texture upload failed: " + backend::lastError());
    return nullptr;
  }
  r->uploaded = tex;
  r->uploadedFor = renderer;
  bool restored = r->wasUploaded;
  r->wasUploaded = true;
  // Runs after the new handle is stored, so a callback that asks for this texture finds it ready.
  if (restored && r->onRestore) r->onRestore();
  return tex;
}

bool Texture::updatePixels(int x, int y, const backend::Surface& pixels, int clear) {
  Root* r = root_.get();
  // Positions are root pixels, so sub-textures are refused, as are pixels that would not fit
  // entirely.
  if (parent_ || !r || r->disposed || !r->source || !pixels) return false;
  if (x < 0 || y < 0 || x + pixels.width() > r->w || y + pixels.height() > r->h) return false;
  // The written rectangle grown by the clear margin and cut at the edges: 10 by 10 pixels at (5,
  // 0) with a margin of 2 give x 3, y 0, width 14, height 12.
  backend::Rect area{std::max(0, x - clear), std::max(0, y - clear), 0, 0};
  area.w = std::min(r->w, x + pixels.width() + clear) - area.x;
  area.h = std::min(r->h, y + pixels.height() + clear) - area.y;
  r->source.fill(0, &area);
  if (!r->source.copyIn(pixels, x, y)) return false;
  if (r->uploaded && backend::textureFormat(r->uploaded) != backend::TextureFormat::Argb8888)
    r->dropUpload();  // made in another format: uploaded whole again on its next use
  if (r->uploaded) {
    // Points at the area's first pixel, four bytes each; the source's pitch then steps from row to
    // row, so only the area is sent.
    const std::uint8_t* at = r->source.pixels() + area.y * r->source.pitch() + area.x * 4;
    backend::updateTexture(r->uploaded, &area, at, r->source.pitch());
  }
  r->serial = newSerial();
  r->opaque = r->opaque && clear == 0 && allOpaque(pixels);
  return true;
}

std::uint64_t Texture::serial() const { return root_ && !root_->disposed ? root_->serial : 0; }

bool Texture::opaque() const { return root_ && root_->opaque; }

const Texture::AlphaTiles* Texture::alphaTiles() const {
  Root* r = root_.get();
  if (!r || r->disposed || !r->source) return nullptr;
  AlphaTiles& t = r->tiles;
  // The result lives in the root and is rebuilt in place by the first call after a pixel change.
  if (t.serial == r->serial) return &t;
  const int n = AlphaTiles::kTile, w = r->source.width(), h = r->source.height();
  // Rounds up so that a partial tile at the edge counts: a width of n + 1 gives two columns.
  t.cols = (w + n - 1) / n;
  t.rows = (h + n - 1) / n;
  const auto cols = static_cast<std::size_t>(t.cols);
  t.tiles.assign(cols * static_cast<std::size_t>(t.rows), TileAlpha::Mixed);
  // Per tile column, the AND keeps full alpha only if all pixels are opaque, and the OR keeps zero
  // alpha only if all are clear. One pixel of each kind gives AND 0 and OR 0xFF, so Mixed.
  std::vector<std::uint32_t> all(cols), any(cols);
  for (int ty = 0; ty < t.rows; ++ty) {
    std::fill(all.begin(), all.end(), 0xFF000000u);
    std::fill(any.begin(), any.end(), 0u);
    for (int y = ty * n; y < std::min(h, (ty + 1) * n); ++y) {
      const std::uint32_t* row = r->source.row(y);
      for (int x = 0; x < w; ++x) {
        all[static_cast<std::size_t>(x / n)] &= row[x];
        any[static_cast<std::size_t>(x / n)] |= row[x];
      }
    }
    for (std::size_t tx = 0; tx < cols; ++tx)
      t.tiles[static_cast<std::size_t>(ty) * cols + tx] = (all[tx] & 0xFF000000u) == 0xFF000000u ? TileAlpha::Opaque
                                                          : (any[tx] & 0xFF000000u) == 0            ? TileAlpha::Transparent
                                                                                                    : TileAlpha::Mixed;
  }
  t.serial = r->serial;
  return &t;
}

// Coordinates are root pixels even on a sub-texture; outside the picture or after disposal the
// answer is 0.
std::uint32_t Texture::sourcePixel(int x, int y) const {
  if (!root_ || !root_->source || x < 0 || y < 0 || x >= root_->w || y >= root_->h) return 0;
  const std::uint8_t* row = root_->source.pixels() + y * root_->source.pitch();
  std::uint32_t p;
  std::memcpy(&p, row + x * 4, 4);
  return p;
}

// The caller's own pointer counts as one holder, so a count above one means someone else still
// uses the texture or its root.
void Texture::dispose() {
  if (!root_) return;
  // Sub-textures share their root's pixels; releasing one frees nothing.
  if (parent_) return;
  // Still shown elsewhere (an image, a sub-texture): the pixels go with the last holder.
  if (weak_from_this().use_count() > 1 || root_.use_count() > 1) return;
  root_->dropUpload();
  root_->source = {};
  root_->disposed = true;
}

bool Texture::isDisposed() const { return !root_ || root_->disposed; }

void Texture::setOnRestore(std::function<void()> f) {
  // The callback belongs to the root, so setting it through any view replaces the one set before.
  if (root_) root_->onRestore = std::move(f);
}

// A null renderer drops all uploads. The source pixels stay, so the next gpuTexture call uploads
// again.
void Texture::releaseUploads(backend::Renderer* renderer) {
  for (Root* r : roots())
    if (r->uploaded && (!renderer || r->uploadedFor == renderer)) r->dropUpload();
}

std::size_t Texture::liveRootCount() {
  return static_cast<std::size_t>(
      std::count_if(roots().begin(), roots().end(), [](Root* r) { return static_cast<bool>(r->source); }));
}

std::size_t Texture::liveRootBytes() {
  std::size_t bytes = 0;
  // Counts source buffers only, with their row padding, and not the GPU copies.
  for (const Root* r : roots())
    if (r->source) bytes += static_cast<std::size_t>(r->source.pitch()) * static_cast<std::size_t>(r->source.height());
  return bytes;
}

}  // namespace platform
