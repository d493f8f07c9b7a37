#pragma once
// Collects the vertices of the display tree into the frame's batches (one per run of triangles
// sharing texture, blend mode, smoothing and clip) and draws them when submitted, as geometry
// runs of the render device, or on the software renderer as blits for runs of upright
// rectangles (stretched where scaled, on the pixels the fill rule gives). A frame whose batches
// equal the last submitted ones need not be drawn again; one that differs in a few places can be
// drawn inside the areas where it differs only.
#include <cstdint>
#include <compare>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/backend/Render.h"
#include "platform/display/Geometry.h"
#include "platform/display/objects/DisplayObject.h"

namespace platform {

class Texture;

// Full state of one object being drawn: local-to-window-pixels transform, combined alpha
// and blend mode.
struct RenderState {
  Matrix matrix;
  double alpha = 1;
  BlendMode blendMode = BlendMode::Normal;
};

// One vertex in local coordinates; colour 0xRRGGBB, alpha 0..1, texture coordinates in 0..1
// of the texture given with the draw.
struct Vertex {
  float x = 0, y = 0;
  std::uint32_t color = 0xFFFFFF;
  float alpha = 1;
  float u = 0, v = 0;
};

class Painter {
public:
  explicit Painter(backend::Renderer* renderer);
  ~Painter();

  backend::Renderer* renderer() const { return renderer_; }

  // Starts a frame: the view (window pixels) and the stage-to-window transform.
  void beginFrame(const Rectangle& viewport, const Matrix& stageToWindow);
  void endFrame();  // flushes; releases temporary render targets
  const Matrix& stageToWindow() const { return stageToWindow_; }
  const Rectangle& viewport() const { return viewport_; }

  // Draws the object (and its children) with its filter, if any; state is its parent's.
  void drawObject(DisplayObject& object, const RenderState& parentState);

  // Triangles: indices into `vertices`; texture may be null (untextured); texture
  // coordinates are those of `texture` (sub-textures are mapped to their root).
  void drawTriangles(const Vertex* vertices, std::size_t numVertices, const int* indices,
                     std::size_t numIndices, const Texture* texture, const RenderState& state,
                     bool smoothing = true);
  // Quad of four vertices in the order top-left, top-right, bottom-left, bottom-right.
  void drawQuad(const Vertex (&v)[4], const Texture* texture, const RenderState& state, bool smoothing = true);
  // A whole texture at its frame size at the local origin, tinted.
  void drawTexture(const Texture& texture, const RenderState& state, std::uint32_t color = 0xFFFFFF,
                   bool smoothing = true);
  // A texture of the render device's own (video frames) into a local rectangle. `serial` names
  // its picture (a new one for every change of its pixels); 0, unknown, makes every frame
  // showing it a new one.
  void drawGpuTexture(backend::GpuTexture* texture, const Rectangle& local, const RenderState& state,
                      std::uint64_t serial = 0);

  // Clip in window pixels, intersected with the current one; pop restores.
  void pushClip(const Rectangle& windowRect);
  void popClip();
  const Rectangle& currentClip() const { return clip_; }

  void flush();
  // True when the frame collected since beginFrame draws exactly what the last submitted one
  // drew (same batches, vertices, clips and pictures).
  bool sameAsSubmitted() const;
  // Draws the collected frame on the renderer's current target and keeps it for comparison.
  void submit();
  // The rectangles of `window` (window pixels) outside which the collected frame draws exactly
  // what the last submitted one drew, few and joined (none: it draws the same). False when that
  // cannot be told cheaply (nothing submitted, too many changes, more than half the window).
  bool changedAreas(const backend::Rect& window, std::vector<backend::Rect>& out) const;
  // As submit(), drawing only inside `areas` (disjoint), each after `background` paints it.
  void submitInside(const std::vector<backend::Rect>& areas,
                    const std::function<void(const backend::Rect&)>& background);
  // True when the collected frame begins with an opaque upright rectangle over all of `area`
  // (window pixels): whatever lies there before is painted over (the screen need not be
  // cleared first).
  bool beginsOpaqueOver(const backend::Rect& area) const;
  // The last submitted frame's batches as they were handed over, for drawing it again by other
  // means (a benchmark's plain drawing); valid until the next submission.
  struct SubmittedBatch {
    backend::GpuTexture* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
    bool smoothing = true;
    backend::Rect clip;
    const backend::GeometryVertex* vertices = nullptr;
    const int* indices = nullptr;
    int numIndices = 0;
  };
  std::vector<SubmittedBatch> submittedBatches() const;
  // Forgets the cached filter results (their textures die with a lost context).
  void dropCaches();
  // Draw calls of the last submitted frame.
  int drawCalls() const { return drawCalls_; }
  // Upright rectangles are blitted one by one (the software renderer); default: detected.
  void setBlitRectangles(bool on) { blitRects_ = on; }
  // The buffer a software renderer draws on (a window's own is found by itself): see-through
  // colours are blended onto its pixels directly.
  void setTargetSurface(const backend::Surface* surface) { target_ = surface; }

private:
  struct Recorded;
  void drawFiltered(DisplayObject& object, const RenderState& state);
  backend::GpuTexture* renderFiltered(const std::vector<Recorded>& recorded, const backend::Rect& px,
                                      const ColorMatrixFilter& filter);
  void applyClip();
  // The software renderer's target pixels while it draws on them, when blending onto them
  // directly is possible; false otherwise.
  bool blendTarget(backend::DirectPixels& out) const;

  backend::Renderer* renderer_;
  Rectangle viewport_;
  Matrix stageToWindow_;
  Rectangle clip_;
  std::vector<Rectangle> clipStack_;
  // Current batch, laid out as the render device's vertex: handed over as it is.
  using GpuVertex = backend::GeometryVertex;
  std::vector<GpuVertex> verts_;
  std::vector<int> indices_;
  backend::GpuTexture* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Normal;
  bool batchSmoothing_ = true;
  bool batchOpaque_ = false;  // the batch texture has no see-through pixel
  const Texture* batchSource_ = nullptr;
  int drawCalls_ = 0;
  int filterCalls_ = 0;  // filter pictures made while collecting the frame
  std::uint64_t batchSerial_ = 0;  // the batch texture's picture; 0: not cacheable
  bool inTarget_ = false;
  // The frame's batches: vertices and indices (relative to the batch's first vertex) in one
  // array each; the submitted frame's are kept for the comparison.
  struct Batch {
    backend::GpuTexture* texture = nullptr;
    std::uint64_t serial = 0;
    BlendMode blend = BlendMode::Normal;
    bool smoothing = true;
    bool opaque = false;
    int clip[4] = {0, 0, 0, 0};
    std::size_t firstVertex = 0, numVertices = 0, firstIndex = 0, numIndices = 0;
    bool operator==(const Batch&) const = default;
  };
  struct Frame {
    std::vector<Batch> batches;
    // Each batch's texture (null: untextured or a device texture), for its alpha tiles; not
    // compared, as equal batches draw the same pixels.
    std::vector<const Texture*> sources;
    std::vector<GpuVertex> verts;
    std::vector<int> indices;
    void clear() {
      batches.clear();
      sources.clear();
      verts.clear();
      indices.clear();
    }
  };
  // Draws a batch; inside `limit` only, when given.
  void drawBatch(const Frame& frame, const Batch& b, const Texture* source, const backend::Rect* limit);
  // Draws the indices gathered in run_ as one geometry call and empties it.
  void drawGeometryRun(backend::GpuTexture* texture, const GpuVertex* verts);
  std::vector<int> run_;
  void keepSubmitted();
  // A batch's run of up to six indices as it is drawn, for comparing frames: where it may draw
  // (window pixels) and a hash of its batch's state and its vertices.
  struct Piece {
    std::uint64_t hash = 0;
    std::uint32_t batch = 0, first = 0, count = 0;
    backend::Rect pixels;
  };
  std::vector<Piece> pieces(const Frame& frame, const backend::Rect& window) const;
  // The piece's pixels depend on the clip it is drawn in (the renderer's own stretching and
  // rasterising): inside an area it is drawn whole or not at all.
  bool clipSensitive(const Frame& frame, const Piece& p) const;
  // A scaled blittable piece is blitted from a kept stretched copy (its pixels then do not depend
  // on the clip), not stretched by the renderer.
  bool keptStretched(const Batch& b, const backend::Rect& src, const backend::Rect& dst, const backend::Color8& col,
                     const backend::Rect& batchClip) const;
  int targetW_ = 0, targetH_ = 0;  // the size of what submit draws on
  // Blended pictures of at least this many pixels are blitted by alpha tiles.
  static constexpr int kTiledBlit = 256 * 256;
  // `src` of `texture` (the upload of `source`) blended unscaled and untinted onto `dst`.
  void blitByTiles(backend::GpuTexture* texture, const Texture& source, const backend::Rect& src,
                   const backend::Rect& dst);
  // Pieces stretched for blended blits on the software renderer, by picture, source rectangle,
  // size and smoothing; those a submitted frame does not draw are dropped after it.
  struct StretchKey {
    std::uint64_t serial;
    int x, y, w, h, toW, toH;
    bool smoothing;
    auto operator<=>(const StretchKey&) const = default;
  };
  struct Stretched {
    backend::GpuTexture* texture = nullptr;  // null: could not be made (blitted as it is)
    bool opaque = false;
    bool used = false;
  };
  // The piece of b's texture at `src` stretched to dst's size (made on first use, `clip` the
  // batch's to restore); null when it cannot be made.
  const Stretched* stretch(const Batch& b, const backend::Rect& src, const backend::Rect& dst,
                           const backend::Rect& clip);
  std::map<StretchKey, Stretched> stretched_;
  Frame frame_;
  Frame submitted_;
  bool submittedValid_ = false;
  bool blitRects_ = false;
  const backend::Surface* target_ = nullptr;
  // While a filtered object is drawn, its batches and clip changes are recorded: unchanged
  // drawing reuses the last filtered picture instead of drawing and reading back again.
  struct Recorded {
    bool isClip = false;
    Rectangle clip;
    backend::GpuTexture* texture = nullptr;
    std::uint64_t serial = 0;
    BlendMode blend = BlendMode::Normal;
    bool smoothing = true;
    std::vector<GpuVertex> verts;
    std::vector<int> indices;
  };
  bool recording_ = false;
  std::vector<Recorded> recorded_;
  struct FilterCache {
    backend::GpuTexture* texture = nullptr;
    std::uint64_t hash = 0;
    bool used = false;
  };
  std::unordered_map<const DisplayObject*, FilterCache> filterCache_;
};

}  // namespace platform
