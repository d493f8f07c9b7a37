#include "platform/display/rendering/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Trace.h"
#include "platform/display/filters/ColorMatrixFilter.h"
#include "platform/display/textures/Texture.h"

namespace platform {

namespace {

namespace gpu = backend;

gpu::Blend toDevice(BlendMode m) {
  switch (m) {
    case BlendMode::Add: return gpu::Blend::Add;
    case BlendMode::Multiply: return gpu::Blend::Multiply;
    case BlendMode::None: return gpu::Blend::None;
    case BlendMode::Normal: break;
  }
  return gpu::Blend::Blend;
}

gpu::Rect toPixels(const Rectangle& r) {
  int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.right())), y1 = static_cast<int>(std::lround(r.bottom()));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

std::uint8_t toByte(double v) {
  if (v <= 0) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(v * 255 + 0.5);
}

// Drops the entries no frame has used since the last sweep, with their textures, and marks the
// others unused for the next.
template <class Cache>
void sweepUnused(Cache& cache) {
  for (auto it = cache.begin(); it != cache.end();) {
    if (!it->second.used) {
      gpu::destroyTexture(it->second.texture);
      it = cache.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace

Painter::Painter(backend::Renderer* renderer) : renderer_(renderer) {
  // The software renderer blits an upright rectangle far cheaper than it rasterises geometry.
  blitRects_ = gpu::isSoftware(renderer_);
}

Painter::~Painter() { dropCaches(); }

void Painter::dropCaches() {
  for (auto& [obj, c] : filterCache_) gpu::destroyTexture(c.texture);
  filterCache_.clear();
  for (auto& [key, st] : stretched_) gpu::destroyTexture(st.texture);
  stretched_.clear();
  submittedValid_ = false;  // its textures may be gone, and the target with them
}

void Painter::beginFrame(const Rectangle& viewport, const Matrix& stageToWindow) {
  // Whatever a frame cut short by a throwing render() left behind: a half-made batch, or a
  // recording that would otherwise swallow every later frame.
  verts_.clear();
  indices_.clear();
  recording_ = inTarget_ = false;
  recorded_.clear();
  frame_.clear();
  // Every frame starts from the same batch state, or equal frames would not compare equal.
  batchTexture_ = nullptr;
  batchBlend_ = BlendMode::Normal;
  batchSmoothing_ = true;
  batchOpaque_ = false;
  batchSource_ = nullptr;
  batchSerial_ = 1;
  viewport_ = viewport;
  stageToWindow_ = stageToWindow;
  filterCalls_ = 0;
  clipStack_.clear();
  gpu::Rect px = toPixels(viewport);
  clip_ = {double(px.x), double(px.y), double(px.w), double(px.h)};
  applyClip();
}

void Painter::endFrame() {
  flush();
  // Filter results of objects not drawn this frame go.
  sweepUnused(filterCache_);
}

void Painter::drawObject(DisplayObject& object, const RenderState& parent) {
  RenderState st;
  st.matrix = object.transformationMatrix().then(parent.matrix);
  st.alpha = parent.alpha * object.alpha();
  st.blendMode = object.blendMode() == BlendMode::Normal ? parent.blendMode : object.blendMode();
  if (object.filter() && !inTarget_)
    drawFiltered(object, st);
  else
    object.render(*this, st);
}

void Painter::drawTriangles(const Vertex* v, std::size_t n, const int* idx, std::size_t ni, const Texture* texture,
                            const RenderState& state, bool smoothing) {
  if (n == 0 || ni == 0 || clip_.isEmpty()) return;
  gpu::GpuTexture* tex = nullptr;
  if (texture) {
    tex = texture->gpuTexture(renderer_);
    if (!tex) return;  // disposed: nothing to show
  }
  if (tex != batchTexture_ || state.blendMode != batchBlend_ || (tex && smoothing != batchSmoothing_)) {
    flush();
    batchTexture_ = tex;
    batchBlend_ = state.blendMode;
    batchSmoothing_ = smoothing;
    batchSerial_ = texture ? texture->serial() : 1;
    batchOpaque_ = texture && texture->opaque();
    batchSource_ = texture;
  }
  int base = static_cast<int>(verts_.size());
  const Matrix& m = state.matrix;
  bool sub = texture && texture->isSubTexture();
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& q = v[i];
    GpuVertex g;
    g.x = static_cast<float>(m.a * q.x + m.c * q.y + m.tx);
    g.y = static_cast<float>(m.b * q.x + m.d * q.y + m.ty);
    g.color = {static_cast<std::uint8_t>(q.color >> 16), static_cast<std::uint8_t>(q.color >> 8),
               static_cast<std::uint8_t>(q.color), toByte(q.alpha * state.alpha)};
    if (sub) {
      Point r = texture->toRootUV(q.u, q.v);
      g.u = static_cast<float>(r.x);
      g.v = static_cast<float>(r.y);
    } else {
      g.u = q.u;
      g.v = q.v;
    }
    verts_.push_back(g);
  }
  for (std::size_t i = 0; i < ni; ++i) indices_.push_back(base + idx[i]);
}

void Painter::drawQuad(const Vertex (&v)[4], const Texture* texture, const RenderState& state, bool smoothing) {
  // Split along the top-left to bottom-right diagonal: the software renderer then blits
  // upright rectangles of one colour instead of rasterising two triangles. Texture
  // coordinates that are not an upright rectangle (rotated regions) take the other
  // diagonal, which it leaves to the triangle path.
  static const int kBlit[6] = {0, 1, 3, 0, 3, 2};
  static const int kTriangles[6] = {0, 1, 2, 1, 3, 2};
  bool uprightUV = v[0].u == v[2].u && v[1].u == v[3].u && v[0].v == v[1].v && v[2].v == v[3].v &&
                   !(texture && texture->rotated());
  drawTriangles(v, 4, uprightUV ? kBlit : kTriangles, 6, texture, state, smoothing);
}

void Painter::drawTexture(const Texture& texture, const RenderState& state, std::uint32_t color, bool smoothing) {
  float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
  Vertex v[4] = {{0, 0, color, 1, 0, 0}, {w, 0, color, 1, 1, 0}, {0, h, color, 1, 0, 1}, {w, h, color, 1, 1, 1}};
  if (const auto& f = texture.frame()) {
    // The region sits inside the untrimmed frame.
    float rw = static_cast<float>(texture.rotated() ? texture.region().height : texture.region().width);
    float rh = static_cast<float>(texture.rotated() ? texture.region().width : texture.region().height);
    float x0 = static_cast<float>(-f->x), y0 = static_cast<float>(-f->y);
    v[0].x = v[2].x = x0;
    v[1].x = v[3].x = x0 + rw;
    v[0].y = v[1].y = y0;
    v[2].y = v[3].y = y0 + rh;
  }
  drawQuad(v, &texture, state, smoothing);
}

void Painter::drawGpuTexture(gpu::GpuTexture* texture, const Rectangle& r, const RenderState& state,
                             std::uint64_t serial) {
  if (!texture || clip_.isEmpty()) return;
  if (texture != batchTexture_ || state.blendMode != batchBlend_ || !batchSmoothing_ || serial != batchSerial_) {
    flush();
    batchTexture_ = texture;
    batchBlend_ = state.blendMode;
    batchSmoothing_ = true;
    batchSerial_ = serial;  // 0: contents unknown (pictures changed in place)
    batchOpaque_ = false;
    batchSource_ = nullptr;
  }
  int base = static_cast<int>(verts_.size());
  const double xs[4] = {r.x, r.right(), r.x, r.right()}, ys[4] = {r.y, r.y, r.bottom(), r.bottom()};
  const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    Point p = state.matrix.transform(xs[i], ys[i]);
    verts_.push_back({static_cast<float>(p.x), static_cast<float>(p.y), {255, 255, 255, toByte(state.alpha)}, us[i], vs[i]});
  }
  for (int i : {0, 1, 3, 0, 3, 2}) indices_.push_back(base + i);
}

void Painter::pushClip(const Rectangle& windowRect) {
  flush();
  clipStack_.push_back(clip_);
  gpu::Rect px = toPixels(windowRect);
  clip_ = clip_.intersection({double(px.x), double(px.y), double(px.w), double(px.h)});
  applyClip();
}

void Painter::popClip() {
  if (clipStack_.empty()) return;
  flush();
  clip_ = clipStack_.back();
  clipStack_.pop_back();
  applyClip();
}

void Painter::applyClip() {
  // Outside a recording every batch carries its clip.
  if (!recording_) return;
  Recorded rec;
  rec.isClip = true;
  rec.clip = clip_;
  recorded_.push_back(std::move(rec));
}

void Painter::flush() {
  if (indices_.empty()) {
    verts_.clear();
    return;
  }
  if (recording_) {
    Recorded rec;
    rec.texture = batchTexture_;
    rec.serial = batchSerial_;
    rec.blend = batchBlend_;
    rec.smoothing = batchSmoothing_;
    rec.verts = verts_;
    rec.indices = indices_;
    recorded_.push_back(std::move(rec));
    verts_.clear();
    indices_.clear();
    return;
  }
  Batch b;
  b.texture = batchTexture_;
  b.serial = batchSerial_;
  b.blend = batchBlend_;
  b.smoothing = batchSmoothing_;
  b.opaque = batchOpaque_;
  gpu::Rect c = toPixels(clip_);
  b.clip[0] = c.x;
  b.clip[1] = c.y;
  b.clip[2] = c.w;
  b.clip[3] = c.h;
  b.firstVertex = frame_.verts.size();
  b.numVertices = verts_.size();
  b.firstIndex = frame_.indices.size();
  b.numIndices = indices_.size();
  frame_.verts.insert(frame_.verts.end(), verts_.begin(), verts_.end());
  frame_.indices.insert(frame_.indices.end(), indices_.begin(), indices_.end());
  frame_.batches.push_back(b);
  frame_.sources.push_back(batchSource_);
  verts_.clear();
  indices_.clear();
}

bool Painter::sameAsSubmitted() const {
  if (!submittedValid_ || frame_.batches != submitted_.batches) return false;
  for (const Batch& b : frame_.batches)
    if (b.serial == 0) return false;  // a picture that may have changed in place
  return frame_.indices == submitted_.indices &&
         (frame_.verts.empty() ||
          std::memcmp(frame_.verts.data(), submitted_.verts.data(), frame_.verts.size() * sizeof(GpuVertex)) == 0);
}


namespace {

// The pixel edge at window coordinate v: pixels whose centres lie at or right of (below) it are
// covered, as the rasteriser's fill rule has it. Upright rectangles that share an edge then
// meet without a gap or an overlap at any scale, and one that reaches the window's edge covers
// its last column (truncating, as the renderer does with fractional rectangles, loses it).
int pixelEdge(float v) { return static_cast<int>(std::ceil(static_cast<double>(v) - 0.5)); }

// A quad of drawQuad's upright split (0 1 3, 0 3 2) that is an upright rectangle on screen with
// upright texture coordinates at whole texels and one colour: what a blit (stretched where it is
// scaled) draws, onto dst's whole pixels (empty when it covers no pixel centre).
bool blittable(const gpu::GeometryVertex* v, const int* idx, int tw, int th, gpu::Rect& src, gpu::Rect& dst) {
  int k = idx[0];
  if (idx[1] != k + 1 || idx[2] != k + 3 || idx[3] != k || idx[4] != k + 3 || idx[5] != k + 2) return false;
  const gpu::GeometryVertex &a = v[k], &b = v[k + 1], &c = v[k + 2], &d = v[k + 3];
  if (a.y != b.y || c.y != d.y || a.x != c.x || b.x != d.x || b.x <= a.x || c.y <= a.y) return false;
  auto same = [](const gpu::Color8& p, const gpu::Color8& q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
  if (!same(a.color, b.color) || !same(a.color, c.color) || !same(a.color, d.color)) return false;
  const int x0 = pixelEdge(a.x), y0 = pixelEdge(a.y);
  dst = {x0, y0, std::max(0, pixelEdge(b.x) - x0), std::max(0, pixelEdge(c.y) - y0)};
  if (tw == 0) return true;
  if (a.u != c.u || b.u != d.u || a.v != b.v || c.v != d.v || b.u <= a.u || c.v <= a.v) return false;
  const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
  const float u0 = a.u * fw, u1 = b.u * fw, v0 = a.v * fh, v1 = c.v * fh;
  auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
  if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1)) return false;
  src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)), static_cast<int>(std::lround(u1 - u0)),
         static_cast<int>(std::lround(v1 - v0))};
  return true;
}

// One colour blended over a rectangle of the software renderer's target, with the very integer
// arithmetic of its own blended fill (so the pixels are those it gives), in one pass over the
// rows instead of its pixel-by-pixel routine; four pixels at a time where SSE2 is there (a
// shade over the whole screen is 2.7 million pixels). `withAlpha`: the target keeps an alpha
// channel.
void blendFill(const gpu::DirectPixels& s, const gpu::Rect& r, const gpu::Color8& c, bool withAlpha) {
  const unsigned a = c.a, inva = 255u - a;
  const unsigned pr = c.r * a / 255u, pg = c.g * a / 255u, pb = c.b * a / 255u;
#if defined(__SSE2__)
  // Lanes of 16 bits in memory order (blue, green, red, alpha) for two pixels. x / 255 for x up
  // to 255 * 255 is exactly (x + 1 + (x >> 8)) >> 8.
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  const auto ia = static_cast<short>(inva);
  const __m128i mul = _mm_set_epi16(ia, ia, ia, ia, ia, ia, ia, ia);
  const auto sa = static_cast<short>(withAlpha ? a : 0u), sr = static_cast<short>(pr), sg = static_cast<short>(pg),
             sb = static_cast<short>(pb);
  const __m128i add = _mm_set_epi16(sa, sr, sg, sb, sa, sr, sg, sb);
  const short keepA = withAlpha ? -1 : 0;
  const __m128i keep = _mm_set_epi16(keepA, -1, -1, -1, keepA, -1, -1, -1);
  auto blend2 = [&](__m128i px) {
    __m128i m = _mm_mullo_epi16(px, mul);
    m = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8);
    return _mm_add_epi16(_mm_and_si128(m, keep), add);
  };
#endif
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch) + r.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= r.w; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i out = _mm_packus_epi16(blend2(_mm_unpacklo_epi8(p, zero)), blend2(_mm_unpackhi_epi8(p, zero)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
    }
#endif
    for (; x < r.w; ++x) {
      const std::uint32_t p = row[x];
      const unsigned dr = inva * ((p >> 16) & 0xFFu) / 255u + pr;
      const unsigned dg = inva * ((p >> 8) & 0xFFu) / 255u + pg;
      const unsigned db = inva * (p & 0xFFu) / 255u + pb;
      const unsigned da = withAlpha ? inva * (p >> 24) / 255u + a : 0u;
      row[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
    }
  }
}

}  // namespace

const Painter::Stretched* Painter::stretch(const Batch& b, const gpu::Rect& src, const gpu::Rect& dst,
                                           const gpu::Rect& clip) {
  const StretchKey key{b.serial, src.x, src.y, src.w, src.h, dst.w, dst.h, b.smoothing};
  auto found = stretched_.find(key);
  if (found != stretched_.end()) {
    found->second.used = true;
    return found->second.texture ? &found->second : nullptr;
  }
  Stretched& made = stretched_[key];
  made.used = true;
  gpu::GpuTexture* t = gpu::createTexture(renderer_, gpu::TextureFormat::Argb8888, gpu::TextureAccess::Target, dst.w, dst.h);
  if (!t) return nullptr;
  gpu::GpuTexture* previous = gpu::renderTarget(renderer_);
  const gpu::Color8 tint = gpu::textureTint(b.texture);
  const gpu::Blend mode = gpu::textureBlend(b.texture);
  gpu::setTextureTint(b.texture, {255, 255, 255, 255});
  gpu::setTextureBlend(b.texture, gpu::Blend::None);
  bool ok = gpu::setRenderTarget(renderer_, t);
  std::vector<std::uint32_t> pixels;
  if (ok) {
    gpu::setClip(renderer_, nullptr);
    ok = gpu::copy(renderer_, b.texture, &src, nullptr);
    if (!b.opaque) {
      pixels.resize(static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h));
      ok = ok && gpu::readPixels(renderer_, nullptr, pixels.data(), dst.w * 4);
    }
  }
  gpu::setRenderTarget(renderer_, previous);
  gpu::setClip(renderer_, &clip);
  gpu::setTextureTint(b.texture, tint);
  gpu::setTextureBlend(b.texture, mode);
  if (!ok) {
    gpu::destroyTexture(t);
    return nullptr;
  }
  made.texture = t;
  made.opaque = b.opaque || std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
  return &made;
}

bool Painter::blendTarget(gpu::DirectPixels& out) const {
  return blitRects_ && gpu::directPixels(renderer_, target_, out);
}

bool Painter::beginsOpaqueOver(const gpu::Rect& area) const {
  if (frame_.batches.empty()) return false;
  const Batch& b = frame_.batches.front();
  if (b.blend != BlendMode::Normal || b.numIndices < 6 || (b.texture && !b.opaque)) return false;
  if (b.clip[0] > area.x || b.clip[1] > area.y || b.clip[0] + b.clip[2] < area.x + area.w ||
      b.clip[1] + b.clip[3] < area.y + area.h)
    return false;
  int tw = 0, th = 0;
  if (b.texture && !gpu::textureSize(b.texture, tw, th)) return false;
  const GpuVertex* verts = frame_.verts.data() + b.firstVertex;
  const int* indices = frame_.indices.data() + b.firstIndex;
  gpu::Rect src, dst;
  if (!blittable(verts, indices, tw, th, src, dst) || verts[indices[0]].color.a != 255) return false;
  // The rectangle must hold the area's edges.
  return dst.x <= area.x && dst.y <= area.y && dst.x + dst.w >= area.x + area.w && dst.y + dst.h >= area.y + area.h;
}

namespace {

// The window pixels a run of indices may touch: its vertices' bounds with a pixel of margin (the
// fill rule, smoothing), in `clip`; empty when none.
gpu::Rect touchedPixels(const gpu::GeometryVertex* v, const int* idx, int n, const gpu::Rect& clip) {
  float x0 = v[idx[0]].x, x1 = x0, y0 = v[idx[0]].y, y1 = y0;
  for (int i = 1; i < n; ++i) {
    const gpu::GeometryVertex& p = v[idx[i]];
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // Far outside the window a float does not fit an int: such a run is clipped away anyway.
  auto px = [](float f, double extra) {
    return static_cast<int>(std::clamp(static_cast<double>(f) + extra, -1e8, 1e8));
  };
  const gpu::Rect r{px(std::floor(x0), -1), px(std::floor(y0), -1), 0, 0};
  const gpu::Rect whole{r.x, r.y, px(std::ceil(x1), 1) - r.x + 1, px(std::ceil(y1), 1) - r.y + 1};
  gpu::Rect out;
  return gpu::intersect(whole, clip, out) ? out : gpu::Rect{};
}

}  // namespace

void Painter::drawGeometryRun(gpu::GpuTexture* texture, const GpuVertex* verts) {
  if (run_.empty()) return;
  // The renderer checks every vertex it is handed: only those the run uses go, from the first to
  // the last of them.
  const auto [lo, hi] = std::minmax_element(run_.begin(), run_.end());
  const int first = *lo, count = *hi - *lo + 1;
  if (first != 0)
    for (int& i : run_) i -= first;
  gpu::geometry(renderer_, texture, verts + first, count, run_.data(), static_cast<int>(run_.size()));
  run_.clear();
}

void Painter::drawBatch(const Frame& frame, const Batch& b, const Texture* source, const gpu::Rect* limit) {
  const gpu::Rect batchClip{b.clip[0], b.clip[1], b.clip[2], b.clip[3]};
  gpu::Rect clip = batchClip;
  if (limit && !gpu::intersect(batchClip, *limit, clip)) return;
  gpu::setClip(renderer_, &clip);
  const gpu::Blend mode = toDevice(b.blend);
  if (b.texture) {
    gpu::setTextureBlend(b.texture, mode);
    gpu::setTextureSmoothing(b.texture, b.smoothing);
  } else {
    gpu::setDrawBlend(renderer_, mode);
  }
  const GpuVertex* verts = frame.verts.data() + b.firstVertex;
  const int* indices = frame.indices.data() + b.firstIndex;
  const int numVerts = static_cast<int>(b.numVertices), numIndices = static_cast<int>(b.numIndices);
  ++drawCalls_;
  if (!blitRects_) {
    gpu::geometry(renderer_, b.texture, verts, numVerts, indices, numIndices);
    return;
  }
  // Upright rectangles are blitted; whatever lies between them goes as geometry, in order. Inside
  // a limit, what lies wholly outside it is left out.
  int tw = 0, th = 0;
  if (b.texture) gpu::textureSize(b.texture, tw, th);
  run_.clear();
  gpu::Rect src, dst;
  gpu::Color8 mod;
  if (b.texture) mod = gpu::textureTint(b.texture);
  // Blending an opaque source over the screen is a plain copy, which the software renderer does
  // many times faster; a fully transparent one over it (or added to it) changes nothing.
  const bool plainBlend = b.blend == BlendMode::Normal;
  const bool noEffectAtZero = b.blend == BlendMode::Normal || b.blend == BlendMode::Add;
  gpu::DirectPixels target;
  for (int i = 0; i < numIndices; i += 6) {
    const int n = std::min(6, numIndices - i);
    if (limit && touchedPixels(verts, indices + i, n, clip).w == 0) continue;
    if (n < 6 || !blittable(verts, indices + i, tw, th, src, dst)) {
      run_.insert(run_.end(), indices + i, indices + i + n);
      continue;
    }
    drawGeometryRun(b.texture, verts);
    const gpu::Color8& col = verts[indices[i]].color;
    if ((col.a == 0 && noEffectAtZero) || dst.w == 0 || dst.h == 0) continue;
    const bool copy = plainBlend && col.a == 255 && (!b.texture || b.opaque);
    const Stretched* stretched = keptStretched(b, src, dst, col, batchClip) ? stretch(b, src, dst, clip) : nullptr;
    if (stretched) {
      // Blended, the renderer would stretch the piece into scratch pictures of the target's
      // size on every frame: the stretched piece is kept and only blended (or copied, when it
      // came out opaque).
      gpu::setTextureTint(stretched->texture, col);
      gpu::setTextureBlend(stretched->texture, plainBlend && col.a == 255 && stretched->opaque ? gpu::Blend::None : mode);
      gpu::copy(renderer_, stretched->texture, nullptr, &dst);
    } else if (b.texture) {
      gpu::setTextureTint(b.texture, col);
      if (copy) gpu::setTextureBlend(b.texture, gpu::Blend::None);
      if (!copy && plainBlend && source && src.w == dst.w && src.h == dst.h && src.w * src.h >= kTiledBlit &&
          col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255)
        blitByTiles(b.texture, *source, src, dst);
      else
        gpu::copy(renderer_, b.texture, &src, &dst);
      if (copy) gpu::setTextureBlend(b.texture, mode);
    } else if (gpu::Rect area; plainBlend && !copy && blendTarget(target) && gpu::intersect(dst, clip, area)) {
      // A see-through colour (a shade over a whole screen) costs the renderer's own blended
      // fill several times what one pass over the rows does.
      if (gpu::intersect(area, {0, 0, target.width, target.height}, area)) {
        gpu::flush(renderer_);
        blendFill(target, area, col, target.alpha);
      }
    } else {
      gpu::setDrawColor(renderer_, col);
      if (copy) gpu::setDrawBlend(renderer_, gpu::Blend::None);
      gpu::fillRect(renderer_, dst);
      if (copy) gpu::setDrawBlend(renderer_, mode);
    }
  }
  drawGeometryRun(b.texture, verts);
  if (b.texture) gpu::setTextureTint(b.texture, mod);
}

void Painter::submit() {
  drawCalls_ = filterCalls_;
  gpu::outputSize(renderer_, targetW_, targetH_);
  for (std::size_t i = 0; i < frame_.batches.size(); ++i)
    drawBatch(frame_, frame_.batches[i], frame_.sources[i], nullptr);
  // Stretched pieces this frame did not draw go.
  sweepUnused(stretched_);
  keepSubmitted();
}

void Painter::submitInside(const std::vector<gpu::Rect>& areas, const std::function<void(const gpu::Rect&)>& background) {
  drawCalls_ = filterCalls_;
  gpu::outputSize(renderer_, targetW_, targetH_);
  for (const gpu::Rect& area : areas) {
    if (background) background(area);
    for (std::size_t i = 0; i < frame_.batches.size(); ++i)
      drawBatch(frame_, frame_.batches[i], frame_.sources[i], &area);
  }
  // Pieces drawn outside the areas are not asked for: they are swept after the next whole frame.
  keepSubmitted();
}

std::vector<Painter::SubmittedBatch> Painter::submittedBatches() const {
  std::vector<SubmittedBatch> out;
  if (!submittedValid_) return out;
  for (const Batch& b : submitted_.batches)
    out.push_back({b.texture, b.blend, b.smoothing, {b.clip[0], b.clip[1], b.clip[2], b.clip[3]},
                   submitted_.verts.data() + b.firstVertex, submitted_.indices.data() + b.firstIndex,
                   static_cast<int>(b.numIndices)});
  return out;
}

void Painter::keepSubmitted() {
  gpu::setClip(renderer_, nullptr);
  std::swap(frame_, submitted_);
  frame_.clear();
  submittedValid_ = true;
}

namespace {

// Marks in `aLeft` and `bLeft` the elements of a[0, n) and b[0, m) that a longest order-keeping
// matching of the two leaves unmatched (a shortest edit script, by Myers' greedy algorithm);
// false when it takes more than `maxEdits` insertions and deletions.
template <class Equal>
bool unmatched(int n, int m, const Equal& equal, int maxEdits, std::vector<char>& aLeft, std::vector<char>& bLeft) {
  const int most = std::min(n + m, maxEdits), off = most + 1;
  std::vector<int> v(static_cast<std::size_t>(2 * most + 3), 0);
  std::vector<std::vector<int>> trace;  // v before each step
  int edits = -1;
  for (int d = 0; d <= most && edits < 0; ++d) {
    trace.push_back(v);
    int* at = v.data() + off;  // at[k]: the furthest x on diagonal k
    for (int k = -d; k <= d; k += 2) {
      int x = k == -d || (k != d && at[k - 1] < at[k + 1]) ? at[k + 1] : at[k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && equal(x, y)) ++x, ++y;
      at[k] = x;
      if (x >= n && y >= m) {
        edits = d;
        break;
      }
    }
  }
  if (edits < 0) return false;
  aLeft.assign(static_cast<std::size_t>(n), 1);
  bLeft.assign(static_cast<std::size_t>(m), 1);
  int x = n, y = m;
  for (int d = edits; d >= 0; --d) {
    const int* before = trace[static_cast<std::size_t>(d)].data() + off;
    const int k = x - y;
    int startX = 0, prevX = 0, prevY = 0;
    if (d > 0) {
      const bool down = k == -d || (k != d && before[k - 1] < before[k + 1]);
      const int prevK = down ? k + 1 : k - 1;
      prevX = before[prevK];
      prevY = prevX - prevK;
      startX = down ? prevX : prevX + 1;
    }
    // The diagonal that ends at (x, y) matches its elements.
    while (x > startX && y > startX - k) {
      --x, --y;
      aLeft[static_cast<std::size_t>(x)] = bLeft[static_cast<std::size_t>(y)] = 0;
    }
    x = prevX;
    y = prevY;
  }
  return true;
}

std::int64_t area(const gpu::Rect& r) { return std::int64_t(r.w) * r.h; }

gpu::Rect unite(const gpu::Rect& a, const gpu::Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool contains(const gpu::Rect& outer, const gpu::Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool overlaps(const gpu::Rect& a, const gpu::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Rectangles joined where they overlap or where one rectangle round two costs few more pixels
// than the two, then joined cheapest first down to `most`: each pixel drawn once, few passes
// over the frame.
void coalesce(std::vector<gpu::Rect>& rects, std::size_t most) {
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const gpu::Rect u = unite(rects[i], rects[j]);
        if (overlaps(rects[i], rects[j]) || area(u) <= area(rects[i]) + area(rects[j]) + 64 * 64) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
          break;
        }
      }
  }
  while (rects.size() > most) {
    std::size_t bi = 0, bj = 1;
    std::int64_t best = -1;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const std::int64_t growth = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (best < 0 || growth < best) best = growth, bi = i, bj = j;
      }
    rects[bi] = unite(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    coalesce(rects, rects.size());  // the joined one may now overlap another
  }
}

}  // namespace

std::vector<Painter::Piece> Painter::pieces(const Frame& frame, const gpu::Rect& window) const {
  // Pieces are the batches' runs of six indices (a quad; the last may be shorter), as drawn.
  std::vector<Piece> out;
  out.reserve(frame.indices.size() / 6 + frame.batches.size());
  for (std::size_t bi = 0; bi < frame.batches.size(); ++bi) {
    const Batch& b = frame.batches[bi];
    gpu::Rect clip{b.clip[0], b.clip[1], b.clip[2], b.clip[3]};
    if (!gpu::intersect(clip, window, clip)) continue;
    const GpuVertex* verts = frame.verts.data() + b.firstVertex;
    const int* indices = frame.indices.data() + b.firstIndex;
    std::uint64_t key = 14695981039346656037ull;
    for (std::uint64_t word : {reinterpret_cast<std::uintptr_t>(b.texture), static_cast<std::uintptr_t>(b.serial),
                               static_cast<std::uintptr_t>(static_cast<int>(b.blend) * 4 + b.smoothing * 2 + b.opaque),
                               static_cast<std::uintptr_t>(std::uint32_t(b.clip[0]) | std::uint64_t(std::uint32_t(b.clip[1])) << 32),
                               static_cast<std::uintptr_t>(std::uint32_t(b.clip[2]) | std::uint64_t(std::uint32_t(b.clip[3])) << 32)})
      key = (key ^ word) * 1099511628211ull;
    const int numIndices = static_cast<int>(b.numIndices);
    for (int i = 0; i < numIndices; i += 6) {
      const int n = std::min(6, numIndices - i);
      Piece p;
      p.batch = static_cast<std::uint32_t>(bi);
      p.first = static_cast<std::uint32_t>(i);
      p.count = static_cast<std::uint32_t>(n);
      p.pixels = touchedPixels(verts, indices + i, n, clip);
      std::uint64_t h = key;
      for (int k = 0; k < n; ++k) {
        std::uint32_t words[5];
        std::memcpy(words, &verts[indices[i + k]], sizeof words);
        for (std::uint32_t w : words) h = (h ^ w) * 1099511628211ull;
      }
      p.hash = h;
      out.push_back(p);
    }
  }
  return out;
}

bool Painter::changedAreas(const gpu::Rect& window, std::vector<gpu::Rect>& out) const {
  out.clear();
  // Pieces stretched for earlier frames are swept after whole frames only: past a bound, one is due.
  constexpr std::size_t kMostStretched = 512;
  if (!submittedValid_ || stretched_.size() > kMostStretched) return false;
  const std::vector<Piece> was = pieces(submitted_, window), now = pieces(frame_, window);
  auto samePiece = [&](const Piece& a, const Piece& b) {
    if (a.hash != b.hash || a.count != b.count) return false;
    const Batch &ba = submitted_.batches[a.batch], &bb = frame_.batches[b.batch];
    if (ba.texture != bb.texture || ba.serial != bb.serial || ba.blend != bb.blend || ba.smoothing != bb.smoothing ||
        ba.opaque != bb.opaque || !std::equal(ba.clip, ba.clip + 4, bb.clip))
      return false;
    const int* ia = submitted_.indices.data() + ba.firstIndex + a.first;
    const int* ib = frame_.indices.data() + bb.firstIndex + b.first;
    for (std::uint32_t k = 0; k < a.count; ++k)
      if (std::memcmp(&submitted_.verts[ba.firstVertex + static_cast<std::size_t>(ia[k])],
                      &frame_.verts[bb.firstVertex + static_cast<std::size_t>(ib[k])], sizeof(GpuVertex)) != 0)
        return false;
    return true;
  };
  // The common start and end first: most frames change a few pieces in the middle.
  std::size_t head = 0;
  while (head < was.size() && head < now.size() && samePiece(was[head], now[head])) ++head;
  std::size_t tail = 0;
  while (tail < was.size() - head && tail < now.size() - head &&
         samePiece(was[was.size() - 1 - tail], now[now.size() - 1 - tail]))
    ++tail;
  const int n = static_cast<int>(was.size() - head - tail), m = static_cast<int>(now.size() - head - tail);
  std::vector<char> wasLeft, nowLeft;
  constexpr int kMostEdits = 512;
  if (!unmatched(
          n, m, [&](int i, int j) { return samePiece(was[head + std::size_t(i)], now[head + std::size_t(j)]); },
          kMostEdits, wasLeft, nowLeft))
    return false;
  // Pixels outside every unmatched piece see the same pieces in the same order in both frames.
  std::vector<gpu::Rect> rects;
  for (int i = 0; i < n; ++i)
    if (wasLeft[std::size_t(i)] && was[head + std::size_t(i)].pixels.w > 0) rects.push_back(was[head + std::size_t(i)].pixels);
  for (std::size_t j = 0; j < now.size(); ++j) {
    const bool left = j >= head && j < head + std::size_t(m) && nowLeft[j - head];
    // A picture of unknown contents may have changed in place.
    if ((left || frame_.batches[now[j].batch].serial == 0) && now[j].pixels.w > 0) rects.push_back(now[j].pixels);
  }
  constexpr std::size_t kMostRects = 64, kMostAreas = 8;
  if (rects.size() > kMostRects) {
    gpu::Rect all = rects.front();
    for (const gpu::Rect& r : rects) all = unite(all, r);
    rects.assign(1, all);
  }
  coalesce(rects, kMostAreas);
  // What the renderer stretches depends on the clip it is stretched into: such a piece is drawn
  // whole within an area or not at all.
  for (bool grown = true; grown;) {
    grown = false;
    for (const Piece& p : now) {
      if (p.pixels.w == 0 || !clipSensitive(frame_, p)) continue;
      for (gpu::Rect& r : rects)
        if (overlaps(r, p.pixels) && !contains(r, p.pixels)) {
          r = unite(r, p.pixels);
          grown = true;
        }
    }
    if (grown) coalesce(rects, kMostAreas);
  }
  std::int64_t total = 0;
  for (const gpu::Rect& r : rects) total += area(r);
  // Past half the window a whole frame is as cheap, and drawn in one pass.
  if (total * 2 > area(window)) return false;
  out = std::move(rects);
  return true;
}

bool Painter::clipSensitive(const Frame& frame, const Piece& p) const {
  if (!blitRects_) return true;
  const Batch& b = frame.batches[p.batch];
  const GpuVertex* verts = frame.verts.data() + b.firstVertex;
  const int* indices = frame.indices.data() + b.firstIndex + p.first;
  int tw = 0, th = 0;
  if (b.texture && !gpu::textureSize(b.texture, tw, th)) return true;
  gpu::Rect src, dst;
  if (p.count < 6 || !blittable(verts, indices, tw, th, src, dst)) {
    // Triangles are rasterised alike in any clip; an upright rectangle among them the renderer
    // may find and stretch itself.
    if (p.count < 6) return false;
    const int k = indices[0];
    if (indices[1] != k + 1 || indices[2] != k + 3 || indices[3] != k || indices[4] != k + 3 || indices[5] != k + 2)
      return false;
    const GpuVertex &a = verts[k], &b1 = verts[k + 1], &c = verts[k + 2], &d = verts[k + 3];
    return a.y == b1.y && c.y == d.y && a.x == c.x && b1.x == d.x;
  }
  if (!b.texture || (src.w == dst.w && src.h == dst.h)) return false;
  return !keptStretched(b, src, dst, verts[indices[0]].color, {b.clip[0], b.clip[1], b.clip[2], b.clip[3]});
}

bool Painter::keptStretched(const Batch& b, const gpu::Rect& src, const gpu::Rect& dst, const gpu::Color8& col,
                            const gpu::Rect& batchClip) const {
  if (!b.texture || b.serial == 0 || (src.w == dst.w && src.h == dst.h)) return false;
  if (!(b.blend == BlendMode::Normal && col.a == 255 && b.opaque)) return true;
  // A copy the renderer would stretch unclipped (inside the clip and the target) has the very
  // pixels of the kept piece; one it clips it stretches otherwise.
  return contains(batchClip, dst) && contains({0, 0, targetW_, targetH_}, dst);
}

void Painter::blitByTiles(gpu::GpuTexture* texture, const Texture& source, const gpu::Rect& src, const gpu::Rect& dst) {
  // The renderer blends every pixel of a large picture alike (2 ms a megapixel); most of a
  // dialog's or a board's picture is opaque or empty. Runs of tiles along each band of tile rows
  // go as one blit each: empty ones are left out, opaque ones copied, the rest blended; every
  // pixel comes out as blending gives it.
  const Texture::AlphaTiles* tiles = source.alphaTiles();
  int tw = 0, th = 0;
  if (!tiles || !gpu::textureSize(texture, tw, th) || tiles->cols * Texture::AlphaTiles::kTile < tw ||
      tiles->rows * Texture::AlphaTiles::kTile < th || src.x < 0 || src.y < 0 || src.x + src.w > tw ||
      src.y + src.h > th) {
    gpu::copy(renderer_, texture, &src, &dst);
    return;
  }
  const int n = Texture::AlphaTiles::kTile;
  const int c0 = src.x / n, c1 = (src.x + src.w - 1) / n, r0 = src.y / n, r1 = (src.y + src.h - 1) / n;
  for (int ty = r0; ty <= r1; ++ty) {
    const int y0 = std::max(src.y, ty * n), y1 = std::min(src.y + src.h, (ty + 1) * n);
    for (int tx = c0; tx <= c1;) {
      const Texture::TileAlpha kind = tiles->at(tx, ty);
      int end = tx + 1;
      while (end <= c1 && tiles->at(end, ty) == kind) ++end;
      const int x0 = std::max(src.x, tx * n), x1 = std::min(src.x + src.w, end * n);
      tx = end;
      if (kind == Texture::TileAlpha::Transparent) continue;
      const gpu::Rect from{x0, y0, x1 - x0, y1 - y0};
      const gpu::Rect to{dst.x + x0 - src.x, dst.y + y0 - src.y, from.w, from.h};
      if (kind == Texture::TileAlpha::Opaque) gpu::setTextureBlend(texture, gpu::Blend::None);
      gpu::copy(renderer_, texture, &from, &to);
      if (kind == Texture::TileAlpha::Opaque) gpu::setTextureBlend(texture, gpu::Blend::Blend);
    }
  }
}

namespace {
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
}  // namespace

void Painter::drawFiltered(DisplayObject& object, const RenderState& st) {
  const ColorMatrixFilter& filter = *object.filter();
  Rectangle local = object.getBounds(&object);
  Rectangle area = st.matrix.transformBounds(local).intersection(clip_);
  gpu::Rect px{static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(area.y)), 0, 0};
  px.w = static_cast<int>(std::ceil(area.right())) - px.x;
  px.h = static_cast<int>(std::ceil(area.bottom())) - px.y;
  if (area.isEmpty() || px.w <= 0 || px.h <= 0) return;
  flush();

  // Record what the object draws, placed in a target of the covered pixels.
  Rectangle savedClip = clip_;
  auto savedStack = std::move(clipStack_);
  clipStack_.clear();
  recording_ = true;
  inTarget_ = true;
  recorded_.clear();
  clip_ = {0, 0, double(px.w), double(px.h)};
  RenderState inner = st;
  inner.matrix = st.matrix.then(Matrix::translation(-px.x, -px.y));
  inner.alpha = 1;
  inner.blendMode = BlendMode::Normal;
  object.render(*this, inner);
  flush();
  recording_ = false;
  inTarget_ = false;
  std::vector<Recorded> recorded = std::move(recorded_);
  recorded_.clear();
  clip_ = savedClip;
  clipStack_ = std::move(savedStack);

  bool cacheable = true;
  std::uint64_t h = 14695981039346656037ull;
  h = fnv(h, &px, sizeof px);
  h = fnv(h, filter.matrix().data(), sizeof(double) * filter.matrix().size());
  for (const Recorded& r : recorded) {
    if (r.isClip) {
      gpu::Rect c = toPixels(r.clip);
      h = fnv(h, &c, sizeof c);
      continue;
    }
    if (r.serial == 0) cacheable = false;
    h = fnv(h, &r.serial, sizeof r.serial);
    int flags = static_cast<int>(r.blend) * 2 + (r.smoothing ? 1 : 0);
    h = fnv(h, &flags, sizeof flags);
    h = fnv(h, r.verts.data(), r.verts.size() * sizeof(GpuVertex));
    h = fnv(h, r.indices.data(), r.indices.size() * sizeof(int));
  }
  FilterCache& cache = filterCache_[&object];
  cache.used = true;
  if (!(cacheable && cache.texture && cache.hash == h)) {
    gpu::GpuTexture* out = renderFiltered(recorded, px, filter);
    gpu::destroyTexture(cache.texture);
    cache.texture = out;
    cache.hash = h;
  }
  applyClip();
  if (!cache.texture) return;
  RenderState composite;
  composite.alpha = st.alpha;
  composite.blendMode = st.blendMode;
  drawGpuTexture(cache.texture, {double(px.x), double(px.y), double(px.w), double(px.h)}, composite,
                 cacheable ? (h | 1) : 0);
}

gpu::GpuTexture* Painter::renderFiltered(const std::vector<Recorded>& recorded, const gpu::Rect& px,
                                         const ColorMatrixFilter& filter) {
  gpu::GpuTexture* target = gpu::createTexture(renderer_, gpu::TextureFormat::Argb8888, gpu::TextureAccess::Target, px.w, px.h);
  if (!target) {
    trace("filter target failed: " + gpu::lastError());
    return nullptr;
  }
  gpu::GpuTexture* previous = gpu::renderTarget(renderer_);
  gpu::setRenderTarget(renderer_, target);
  gpu::setClip(renderer_, nullptr);
  gpu::setDrawBlend(renderer_, gpu::Blend::None);
  gpu::setDrawColor(renderer_, {0, 0, 0, 0});
  gpu::clear(renderer_);
  const gpu::Rect full{0, 0, px.w, px.h};
  gpu::setClip(renderer_, &full);
  for (const Recorded& r : recorded) {
    if (r.isClip) {
      const gpu::Rect c = toPixels(r.clip);
      gpu::setClip(renderer_, &c);
      continue;
    }
    const gpu::Blend mode = toDevice(r.blend);
    if (r.texture) {
      gpu::setTextureBlend(r.texture, mode);
      gpu::setTextureSmoothing(r.texture, r.smoothing);
    } else {
      gpu::setDrawBlend(renderer_, mode);
    }
    gpu::geometry(renderer_, r.texture, r.verts.data(), static_cast<int>(r.verts.size()), r.indices.data(),
                  static_cast<int>(r.indices.size()));
    ++filterCalls_;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(px.w) * static_cast<std::size_t>(px.h));
  bool read = gpu::readPixels(renderer_, nullptr, pixels.data(), px.w * 4);
  gpu::setRenderTarget(renderer_, previous);
  gpu::destroyTexture(target);
  if (!read) {
    trace("filter read-back failed: " + gpu::lastError());
    return nullptr;
  }
  for (std::uint32_t& p : pixels) {
    std::uint8_t a = static_cast<std::uint8_t>(p >> 24);
    if (a == 0) continue;
    // Drawing onto transparent black leaves premultiplied colour: undo it first.
    std::uint8_t r = static_cast<std::uint8_t>(std::min(255u, (((p >> 16) & 0xFF) * 255u + a / 2) / a));
    std::uint8_t g = static_cast<std::uint8_t>(std::min(255u, (((p >> 8) & 0xFF) * 255u + a / 2) / a));
    std::uint8_t b = static_cast<std::uint8_t>(std::min(255u, ((p & 0xFF) * 255u + a / 2) / a));
    filter.transform(r, g, b, a);
    p = (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
  }
  gpu::GpuTexture* out = gpu::createTexture(renderer_, gpu::TextureFormat::Argb8888, gpu::TextureAccess::Static, px.w, px.h);
  if (!out) return nullptr;
  gpu::updateTexture(out, nullptr, pixels.data(), px.w * 4);
  gpu::setTextureBlend(out, gpu::Blend::Blend);
  return out;
}

}  // namespace platform
