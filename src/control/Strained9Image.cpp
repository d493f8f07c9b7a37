/*
 * Draws a nine-slice texture as a 4 × 4 grid of points and colours, stored row by row. Entries 0,
 * 3, 12 and 15 are the corners, written by the constructor and the corner setters; draw() derives
 * the other twelve from them and turns each visible cell into one quad of the batch. The setters
 * store a value and invalidate, leaving the batch as it is until draw() runs. The piece image that
 * carries the cells is shared by all instances and gets its texture, corners and colours anew for
 * each cell.
 */
#include "control/Strained9Image.h"

#include <cmath>

#include "platform/data/Error.h"

namespace lexoria {

using namespace platform;

namespace {

double distance(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Blends each 8-bit channel on its own and truncates: halfway from 0x000000 to 0xFFFFFF gives 127
// per channel, 0x7F7F7F.
std::uint32_t mix(std::uint32_t c1, std::uint32_t c2, double t) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(a * (1 - t) + b * t) << shift;
  }
  return out;
}

}  // namespace

// The mask wraps numbers outside 0 to 3 instead of reading past the table: corner 5 becomes 1,
// grid entry 3.
std::size_t Strained9Image::cornerPoint(int corner) {
  static constexpr std::size_t points[4] = {0, 3, 12, 15};
  return points[corner & 3];
}

std::shared_ptr<StrainedImage>& Strained9Image::sharedPiece() {
  static std::shared_ptr<StrainedImage> piece;
  return piece;
}

Strained9Image::Strained9Image(Scale9TexturesPtr textures, double textureScale) : _textureScale(textureScale) {
  if (!textures) throw Error("[Strained9Image] the textures cannot be null");
  _textures = std::move(textures);
  Rectangle f = frame();
  setSize(f.width * _textureScale, f.height * _textureScale);
  _batch = make<QuadBatch>();
  _batch->setTouchable(false);
  addChild(_batch);
  _colors.fill(0xFFFFFF);
  // The corners start on the nominal rectangle, so the size has to be set first. Later size
  // changes do not move them.
  _points[0] = {0, 0};
  _points[3] = {actualWidth(), 0};
  _points[12] = {0, actualHeight()};
  _points[15] = {actualWidth(), actualHeight()};
}

Rectangle Strained9Image::frame() const {
  const auto& t = _textures->texture();
  if (t->frame()) return *t->frame();
  return {0, 0, t->width(), t->height()};
}

void Strained9Image::setVertexPosition(int corner, const Point& p) {
  _points[cornerPoint(corner)] = p;
  invalidate(InvalidationFlag::DATA);
}

// The first call switches from the single colour to the stored grid colours, so corners not yet
// set show white, not the value of setColor().
void Strained9Image::setVertexColor(int corner, std::uint32_t rgb) {
  _colors[cornerPoint(corner)] = rgb & 0xFFFFFF;
  _uniformColor = false;
  invalidate(InvalidationFlag::STYLES);
}

// Size and corners stay as they were; readjustSize() takes over the nominal size of the new
// textures.
void Strained9Image::setTextures(Scale9TexturesPtr t) {
  if (!t) throw Error("[Strained9Image] Illegal operation: the textures cannot be null");
  if (t == _textures) return;
  _textures = std::move(t);
  invalidate(InvalidationFlag::DATA);
}

void Strained9Image::setTextureScale(double s) {
  if (s == _textureScale) return;
  _textureScale = s;
  invalidate(InvalidationFlag::DATA);
}

void Strained9Image::setSmoothing(bool s) {
  if (s == _smoothing) return;
  _smoothing = s;
  invalidate(InvalidationFlag::STYLES);
}

void Strained9Image::setColor(std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  if (rgb == _color) return;
  _color = rgb;
  _uniformColor = true;
  invalidate(InvalidationFlag::STYLES);
}

void Strained9Image::setUseSeparateBatch(bool s) {
  if (s == _useSeparateBatch) return;
  _useSeparateBatch = s;
  invalidate(InvalidationFlag::STATE);
}

void Strained9Image::readjustSize() {
  Rectangle f = frame();
  setSize(f.width * _textureScale, f.height * _textureScale);
}

DisplayObject* Strained9Image::hitTest(const Point& local, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  // The same side of every edge, taken top, right, bottom, left; a zero product counts as negative.
  const std::size_t order[4][2] = {{0, 3}, {3, 15}, {15, 12}, {12, 0}};
  int side = 0;
  for (const auto& edge : order) {
    const Point& a = _points[edge[0]];
    const Point& b = _points[edge[1]];
    // The sign tells on which side of the edge the point lies. In a 10 × 10 square, (5, 5) gives
    // 50 for the top edge and the same sign for the rest; (5, 0) gives 0, then 50, and misses.
    double cross = (b.x - a.x) * (local.y - a.y) - (b.y - a.y) * (local.x - a.x);
    int s = cross > 0 ? 1 : -1;
    if (side == 0) side = s;
    else if (s != side) return nullptr;
  }
  return this;
}

void Strained9Image::draw() {
  _batch->reset();
  auto& piece = sharedPiece();
  if (!piece) piece = make<StrainedImage>(_textures->region(4) ? _textures->region(4) : _textures->texture());
  piece->setSmoothing(_smoothing);

  const Rectangle g = _textures->scale9Grid();
  const Rectangle f = frame();
  const double s = _textureScale;
  double L = g.x * s, T = g.y * s;
  double R = (f.width - g.x - g.width) * s, B = (f.height - g.y - g.height) * s;
  const double CW = actualWidth() - L - R, CH = actualHeight() - T - B;
  // Borders too thick for the nominal width give up half the excess each: 30 + 30 in a width of 50
  // makes CW -10, so both become 25. CW stays negative, which drops the centre column below.
  if (CW < 0) {
    L += CW / 2;
    R += CW / 2;
  }
  if (CH < 0) {
    T += CH / 2;
    B += CH / 2;
  }

  auto& p = _points;
  auto& c = _colors;
  // Point `to` at `dist` from point `from` towards `towards`, with the colour at the same fraction.
  auto along = [&](std::size_t to, std::size_t from, std::size_t towards, double dist) {
    double len = distance(p[from], p[towards]);
    // With L = 20, a top edge 200 long gives t = 0.1 and one 100 long gives 0.2: the border is 20
    // thick on both. Coinciding corners give 0, not a division by zero.
    double t = len > 0 ? dist / len : 0;
    p[to] = {p[from].x * (1 - t) + p[towards].x * t, p[from].y * (1 - t) + p[towards].y * t};
    c[to] = mix(c[from], c[towards], t);
  };
  along(1, 0, 3, L);
  along(2, 3, 0, R);
  along(13, 12, 15, L);
  along(14, 15, 12, R);
  along(4, 0, 12, T);
  along(8, 12, 0, B);
  along(7, 3, 15, T);
  along(11, 15, 3, B);
  // The inner points lie on lines between edge points, so 4, 7, 8 and 11 must already be set.
  along(5, 4, 7, L);
  along(6, 7, 4, R);
  along(9, 8, 11, L);
  along(10, 11, 8, R);

  const double rows[3] = {T, CH, B}, cols[3] = {L, CW, R};
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t col = 0; col < 3; ++col) {
      if (!(rows[r] > 0 && cols[col] > 0)) continue;
      const auto& sub = _textures->region(static_cast<int>(r * 3 + col));
      if (!sub) continue;
      piece->setTexture(sub);
      piece->readjustSize();
      // Grid entries in the piece's vertex order: row 1, column 2 takes region 5 and points 6, 7,
      // 10 and 11.
      const std::size_t ids[4] = {r * 4 + col, r * 4 + col + 1, (r + 1) * 4 + col, (r + 1) * 4 + col + 1};
      for (int v = 0; v < 4; ++v) {
        piece->setVertexPosition(v, p[ids[v]]);
        piece->setVertexColor(v, _uniformColor ? _color : c[ids[v]]);
      }
      _batch->addQuad(*piece, 1, Matrix{});
    }
  }
  // The batch holds what it draws; the shared piece keeps no texture of this image alive.
  piece->setTexture(nullptr);
}

}  // namespace lexoria
