/*
 * Composes a text field lazily and draws it from one of two sources. Setters only invalidate; a
 * getter or render() calls redraw(), and compose() then rebuilds the derived state either as quads
 * of a registered bitmap font or as a TrueType layout. TrueType pixels come later still:
 * rasterPending_ marks a layout not yet drawn, which rasterise() turns into one texture, or
 * drawBands() into strips when the field is too tall. Measuring thus needs no pixels, and the
 * derived state must be read after redraw().
 */
#include "platform/display/text/TextField.h"


#include <algorithm>
#include <cmath>

#include "platform/display/Engine.h"
#include "platform/display/objects/Stage.h"
#include "platform/display/rendering/Painter.h"
#include "platform/display/text/HtmlText.h"
#include "platform/display/text/TextLayout.h"
#include "platform/display/textures/TexturePages.h"

namespace platform {

namespace {

// Open fonts kept between compositions. Every size (in 1/8 px steps, and each size auto-scaling
// tries) is a font of its own, holding its face's tables: unbounded, a walk through the
// application's screens held hundreds of them and most of its memory.
constexpr std::size_t kMaxOpenFonts = 48;

// One table for all fields, created on first use. A name found here takes precedence over a
// TrueType face of the same name.
std::map<std::string, BitmapFontPtr>& bitmapFonts() {
  static std::map<std::string, BitmapFontPtr> fonts;
  return fonts;
}

// Bumped when a bitmap font is (un)registered, so fields naming it compose again.
std::uint64_t& fontGeneration() {
  static std::uint64_t generation = 0;
  return generation;
}

// TrueType text is drawn at the window's pixel density, so a view scaled up stays sharp.
double renderScale() {
  Engine* e = Engine::current();
  double k = e ? e->viewScale() : 1;
  // Rounding to 1/64 keeps tiny scale changes from recomposing every TrueType field: 1.33 becomes
  // 85/64 = 1.328125. It also lets redraw() compare scales exactly. A scale outside the range
  // counts as 1.
  return k > 0.25 && k < 8 ? std::round(k * 64) / 64 : 1;
}

bool isHAlign(const std::string& a) { return a == "left" || a == "center" || a == "right"; }
bool isVAlign(const std::string& a) { return a == "top" || a == "center" || a == "bottom"; }

}  // namespace

// Applies the same limits as the setters: a size that is not positive becomes 12, negative box
// sides become 0, and the colour loses its top byte so that later comparisons in setColor() hold.
TextField::TextField(double width, double height, std::string text, std::string fontName,
                     double fontSize, std::uint32_t color, bool bold)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize > 0 ? fontSize : 12),
      color_(color & 0xFFFFFF),
      bold_(bold),
      boxWidth_(std::max(0.0, width)),
      boxHeight_(std::max(0.0, height)) {}

TextField::~TextField() = default;

// The early return matters when callers assign the same value again and again: an unchanged value
// costs no new composition.
#define PLATFORM_TEXT_SETTER(Name, member, Type)  \
  void TextField::Name(Type v) {                  \
    if (member == v) return;                      \
    member = v;                                   \
    invalidate();                                 \
  }
PLATFORM_TEXT_SETTER(setText, text_, const std::string&)
PLATFORM_TEXT_SETTER(setFontName, fontName_, const std::string&)
PLATFORM_TEXT_SETTER(setBold, bold_, bool)
PLATFORM_TEXT_SETTER(setLeading, leading_, double)
PLATFORM_TEXT_SETTER(setAutoScale, autoScale_, bool)
PLATFORM_TEXT_SETTER(setIsHtmlText, isHtmlText_, bool)
PLATFORM_TEXT_SETTER(setBorder, border_, bool)
#undef PLATFORM_TEXT_SETTER

void TextField::setFontSize(double s) {
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (!(s > 0) || s == fontSize_) return;
  fontSize_ = s;
  invalidate();
}

void TextField::setColor(std::uint32_t c) {
  c &= 0xFFFFFF;
  if (c == color_) return;
  color_ = c;
  invalidate();
}

void TextField::setHAlign(const std::string& a) {
  if (!isHAlign(a) || a == hAlign_) return;
  hAlign_ = a;
  invalidate();
}

void TextField::setVAlign(const std::string& a) {
  if (!isVAlign(a) || a == vAlign_) return;
  vAlign_ = a;
  invalidate();
}

void TextField::setAutoSize(const std::string& a) {
  if (a != TextFieldAutoSize::NONE && a != TextFieldAutoSize::HORIZONTAL &&
      a != TextFieldAutoSize::VERTICAL && a != TextFieldAutoSize::BOTH_DIRECTIONS)
    return;
  if (a == autoSize_) return;
  autoSize_ = a;
  invalidate();
}

void TextField::setWidth(double w) {
  // The argument is a width in the parent's units, the box is kept unscaled: 200 at scaleX 2
  // stores 100. Mirroring does not count, and at scale 0 the value is stored as given to avoid the
  // division.
  double s = std::fabs(scaleX());
  w = std::max(0.0, s > 0 ? w / s : w);
  if (w == boxWidth_) return;
  boxWidth_ = w;
  invalidate();
}

void TextField::setHeight(double h) {
  double s = std::fabs(scaleY());
  h = std::max(0.0, s > 0 ? h / s : h);
  if (h == boxHeight_) return;
  boxHeight_ = h;
  invalidate();
}

bool TextField::sizesToWidth() const {
  return autoSize_ == TextFieldAutoSize::HORIZONTAL || autoSize_ == TextFieldAutoSize::BOTH_DIRECTIONS;
}

bool TextField::sizesToHeight() const {
  return autoSize_ == TextFieldAutoSize::VERTICAL || autoSize_ == TextFieldAutoSize::BOTH_DIRECTIONS;
}

Rectangle TextField::textBounds() const {
  redraw();
  return textBounds_;
}

bool TextField::cutsWord() const {
  redraw();
  return cutsWord_;
}

double TextField::effectiveFontSize() const {
  redraw();
  return effectiveSize_;
}

// Null when there is no single texture to give: for bitmap fonts, for text without drawable runs,
// and for banded fields.
TexturePtr TextField::texture() const {
  redraw();
  rasterise();
  return texture_;
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace) const {
  redraw();
  // Uses the shown size rather than the box, because auto-sizing replaces one or both sides with
  // the text's own.
  return boundsOfRect(Rectangle{0, 0, shownWidth_, shownHeight_}, targetSpace);
}

void TextField::redraw() const {
  if (composedGeneration_ != fontGeneration()) dirty_ = true;
  // Only TrueType pixels depend on the window's scale; bitmap glyphs are scaled as quads and need
  // no new composition.
  if (!bitmapFont_ && composedScale_ != renderScale()) dirty_ = true;
  if (!dirty_) return;
  dirty_ = false;
  compose();
}

TextLayoutOptions TextField::options(double boxW, double boxH) const {
  TextLayoutOptions o;
  bool wrap = !sizesToWidth();
  // A wrap width of 0 turns wrapping off, so a box of zero width is raised to 1 to go on wrapping.
  o.wrapWidth = wrap ? std::max(boxW, 1.0) : 0;
  o.leading = leading_;
  o.hAlign = hAlign_;
  o.vAlign = vAlign_;
  o.boxWidth = sizesToWidth() ? 0 : boxW;
  o.boxHeight = sizesToHeight() ? 0 : boxH;
  return o;
}

void TextField::compose() const {
  // Every derived value is reset before the disposed check, so a disposed field reports its plain
  // box and draws no old text. The scale has to be stored before composeTrueType(), which reads
  // composedScale_.
  ++compositions_;
  composedGeneration_ = fontGeneration();
  composedScale_ = renderScale();
  texture_.reset();
  bands_.clear();
  layout_.reset();
  rasterPending_ = false;
  pixelWidth_ = pixelHeight_ = 0;
  glyphs_.clear();
  bitmapFont_.reset();
  shownWidth_ = boxWidth_;
  shownHeight_ = boxHeight_;
  textBounds_ = {};
  cutsWord_ = false;
  effectiveSize_ = fontSize_;
  if (isDisposed()) return;
  auto& fonts = bitmapFonts();
  if (auto it = fonts.find(fontName_); it != fonts.end() && it->second) {
    bitmapFont_ = it->second;
    composeBitmap(*bitmapFont_);
  } else {
    composeTrueType();
  }
}

void TextField::composeTrueType() const {
  layout_ = std::make_shared<TextLayout>(layOutTrueType());
  // An empty text or box has nothing to draw, and its layout is dropped at once.
  rasterPending_ = pixelWidth_ > 0 && pixelHeight_ > 0 && !layout_->runs.empty();
  if (!rasterPending_) layout_.reset();
}

// Also run by pendingLayout() to repeat an earlier layout, so it must depend only on the field's
// settings and composedScale_, not on the current window scale.
TextLayout TextField::layOutTrueType() const {
  FontRegistry& registry = FontRegistry::shared();
  if (registry.faceNames().empty()) registry.registerEmbeddedFaces();
  // No layout holds a font between compositions: here they may all go.
  if (registry.cachedFontCount() > kMaxOpenFonts) registry.clearCache();
  // Laid out and drawn in window pixels (k per logical pixel), reported in logical pixels.
  const double k = composedScale_;
  TextFormat base{fontName_, fontSize_, color_, bold_};
  std::vector<TextSpan> spans =
      isHtmlText_ ? parseHtmlText(text_, base) : std::vector<TextSpan>{TextSpan{text_, base}};
  TextLayouter layouter;
  // Fit and line breaks are decided at the field's own size, so they are the same in every
  // window; only the drawing is at the window's density.
  const TextLayoutOptions own = options(boxWidth_, boxHeight_);
  double primary = fontSize_;
  if (autoScale_ && autoSize_ == TextFieldAutoSize::NONE) {
    double f = layouter.fitScale(spans, own);
    if (f < 1) {
      spans = TextLayouter::scaled(spans, f);
      // Rounded down to the 1/8 px steps fonts come in, never up, so the text still fits: 20 at f
      // = 0.83 is 16.6 and becomes 16.5.
      primary = std::max(1.0, std::floor(primary * f * 8) / 8);
    }
  }
  // Taken after the fit but before the density scaling: these are the spans that decide the line
  // breaks. The copy must live until layout() returns, since o.breakAs points to it.
  const std::vector<TextSpan> ownSpans = spans;
  if (k != 1) spans = TextLayouter::scaled(spans, k);
  // Rounds in window pixels, then converts back: 12 at k = 81/64 is 15.1875, rounds down to 15.125
  // and is reported as about 11.95.
  primary = k != 1 ? std::max(1.0, std::floor(primary * k * 8) / 8) / k : primary;
  effectiveSize_ = k != 1 || autoScale_ ? primary : fontSize_;
  TextLayoutOptions o = options(boxWidth_ * k, boxHeight_ * k);
  o.leading = leading_ * k;
  if (k != 1) {
    o.breakAs = &ownSpans;
    o.breakWidth = own.wrapWidth;
  }
  TextLayout layout = layouter.layout(spans, o);
  // Read after the layout, because clearCache() above may have run; an earlier value could make
  // pendingLayout() take this fresh layout for a stale one.
  layoutFonts_ = registry.fontGeneration();
  if (sizesToWidth()) shownWidth_ = layout.textWidth / k;
  if (sizesToHeight()) shownHeight_ = layout.textHeight / k;
  textBounds_ = Rectangle{layout.bounds.x / k, layout.bounds.y / k, layout.bounds.width / k,
                          layout.bounds.height / k};
  cutsWord_ = layout.cutsWord;
  // Dividing by k and multiplying again can land a hair above a whole number; the small allowance
  // stops ceil() from adding an empty pixel column.
  pixelWidth_ = std::max(0, static_cast<int>(std::ceil(shownWidth_ * k - 1e-6)));
  pixelHeight_ = std::max(0, static_cast<int>(std::ceil(shownHeight_ * k - 1e-6)));
  return layout;
}

// The pointer belongs to layout_ and is good only until that is reset or replaced, so use it
// before anything composes this field again.
const TextLayout* TextField::pendingLayout() const {
  if (!rasterPending_) return nullptr;
  // Fonts closed since the layout was made (another field's composition may close them all)
  // are opened again by laying the same text out anew: the same lines, sizes and runs.
  if (!layout_ || layoutFonts_ != FontRegistry::shared().fontGeneration())
    layout_ = std::make_shared<TextLayout>(layOutTrueType());
  return layout_.get();
}

void TextField::rasterise() const {
  // Leaves rasterPending_ set, which is what keeps banded() true from frame to frame.
  if (banded()) return;
  const TextLayout* layout = pendingLayout();
  if (!layout) return;
  // Cleared before drawing, so a surface that cannot be made is not tried again each frame; the
  // field stays blank until it is composed anew.
  rasterPending_ = false;
  const backend::Surface surface = TextLayouter::render(*layout, pixelWidth_, pixelHeight_);
  layout_.reset();
  if (!surface) return;
  // On a shared page the field batches with the other text (and the pictures) around it.
  texture_ = TexturePages::shared().add(surface, composedScale_);
  if (!texture_) texture_ = Texture::fromSurface(surface, composedScale_);
}

bool TextField::banded() const { return rasterPending_ && pixelHeight_ > kWholeRows; }

// Finds the part of the box that can be visible, in the field's own coordinates. Each clip is
// carried to the root's space, intersected there, and the result is brought back through the
// inverse matrix. Under rotation this is an enclosing rectangle, so it may cover more than is
// seen.
Rectangle TextField::shownPart() const {
  const Rectangle box{0, 0, shownWidth_, shownHeight_};
  // In the stage's space: the stage's own area, narrowed by every clipping ancestor.
  std::optional<Rectangle> view;
  const DisplayObject* root = this;
  for (const DisplayObjectContainer* p = parent(); p; p = p->parent()) {
    root = p;
    std::optional<Rectangle> clip = p->clipRect();
    if (!p->parent())
      if (const auto* stage = dynamic_cast<const Stage*>(p)) {
        const Rectangle area{0, 0, static_cast<double>(stage->stageWidth()), static_cast<double>(stage->stageHeight())};
        clip = clip ? clip->intersection(area) : area;
      }
    if (!clip) continue;
    const Rectangle inRoot = p->getTransformationMatrix(nullptr).transformBounds(*clip);
    view = view ? view->intersection(inRoot) : inRoot;
  }
  // Drawn elsewhere than on a stage: the whole box.
  if (!view || !dynamic_cast<const Stage*>(root)) return box;
  // Returns before the inverse transform: nothing is visible, and drawBands() then draws no band.
  if (view->isEmpty()) return {0, 0, 0, 0};
  const Matrix toLocal = getTransformationMatrix(nullptr).inverted();
  return toLocal.transformBounds(*view).intersection(box);
}

void TextField::drawBands(Painter& painter, const RenderState& state) {
  const TextLayout* layout = pendingLayout();
  if (!layout) return;
  const double k = composedScale_;
  const Rectangle part = shownPart();
  int first = 0, last = -1;
  if (!part.isEmpty()) {
    // The clamps keep at least one row, with top below pixelHeight_ and bottom above top, so both
    // band numbers refer to rows that exist.
    const int top = std::clamp(static_cast<int>(std::floor(part.top() * k)), 0, pixelHeight_ - 1);
    const int bottom = std::clamp(static_cast<int>(std::ceil(part.bottom() * k)), top + 1, pixelHeight_);
    // The last row is bottom - 1; dividing bottom itself would add a band whenever the visible
    // part ends exactly on a band edge.
    first = top / kBandRows;
    last = (bottom - 1) / kBandRows;
  }
  // The bands next to the shown ones stay for the next frames of a scroll; the rest go.
  std::erase_if(bands_, [&](const auto& b) { return b.first < first - 1 || b.first > last + 1; });
  const float w = static_cast<float>(pixelWidth_ / k);
  for (int b = first; b <= last; ++b) {
    // The last band may be shorter than the others.
    const int top = b * kBandRows, rows = std::min(kBandRows, pixelHeight_ - top);
    TexturePtr& band = bands_[b];
    if (!band) {
      const backend::Surface surface = TextLayouter::render(*layout, pixelWidth_, rows, top);
      // The empty entry stays in bands_, so the next frame tries this band again.
      if (!surface) continue;
      band = Texture::fromSurface(surface, k);
    }
    // A band's lower edge is computed from the same row number as the next one's upper edge, so
    // the quads meet without a gap. The vertices are white because the text colours are already in
    // the pixels.
    const float y0 = static_cast<float>(top / k), y1 = static_cast<float>((top + rows) / k);
    const Vertex v[4] = {{0, y0, 0xFFFFFF, 1, 0, 0}, {w, y0, 0xFFFFFF, 1, 1, 0}, {0, y1, 0xFFFFFF, 1, 0, 1},
                         {w, y1, 0xFFFFFF, 1, 1, 1}};
    painter.drawQuad(v, band.get(), state);
  }
}

void TextField::releasePixels() {
  if (!texture_ && bands_.empty()) return;
  // Without this the text would vanish, as nothing else would ask for a new texture before the
  // next composition. Banded fields need no such step: their flag was never cleared.
  if (texture_) rasterPending_ = true;
  texture_.reset();
  bands_.clear();
}

std::size_t TextField::bandCount() const { return bands_.size(); }

void TextField::composeBitmap(BitmapFont& font) const {
  TextLayoutOptions o = options(boxWidth_, boxHeight_);
  double size = fontSize_;
  // A size fits when no word is cut and both sides stay within the box, with 0.01 allowed for
  // rounding.
  auto fits = [&](double s) {
    BitmapTextLayout l = layoutBitmapText(font.data(), text_, s, o);
    return !l.cutsWord && l.textWidth <= o.boxWidth + 0.01 && l.textHeight <= o.boxHeight + 0.01;
  };
  if (autoScale_ && autoSize_ == TextFieldAutoSize::NONE && !fits(size)) {
    // Binary search in 1/8 px steps for the largest size that fits, relying on smaller text
    // fitting whenever larger text does. From 20 px the range is 8 to 159 and the first try is 83,
    // or 10.375 px. If nothing fits, best stays at 8, which is 1 px.
    int lo = 8, hi = static_cast<int>(std::floor(size * 8)) - 1, best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (fits(mid / 8.0)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best / 8.0;
  }
  effectiveSize_ = size;
  BitmapTextLayout layout = layoutBitmapText(font.data(), text_, size, o);
  if (sizesToWidth()) shownWidth_ = layout.textWidth;
  if (sizesToHeight()) shownHeight_ = layout.textHeight;
  textBounds_ = Rectangle{layout.bounds.x, layout.bounds.y, layout.bounds.width, layout.bounds.height};
  cutsWord_ = layout.cutsWord;
  // Glyphs without a texture are left out here; their advance is already part of the layout.
  for (const BitmapGlyph& g : layout.glyphs)
    if (TexturePtr t = font.charTexture(g.ch->id)) glyphs_.emplace_back(std::move(t), g);
}

void TextField::render(Painter& painter, const RenderState& state) {
  // Has to come first: the banded test and the glyph list below are only right for the current
  // composition. After drawBands(), rasterise() returns at once and texture_ is null, so the text
  // is not drawn twice.
  redraw();
  if (banded()) drawBands(painter, state);
  rasterise();
  if (texture_) painter.drawTexture(*texture_, state);
  for (const auto& [tex, g] : glyphs_) {
    float x0 = static_cast<float>(g.x), y0 = static_cast<float>(g.y);
    float x1 = static_cast<float>(g.x + g.ch->width * g.scale);
    float y1 = static_cast<float>(g.y + g.ch->height * g.scale);
    Vertex v[4];
    // Bitmap glyphs take the field's colour at draw time, unlike TrueType text.
    v[0] = {x0, y0, color_, 1, 0, 0};
    v[1] = {x1, y0, color_, 1, 1, 0};
    v[2] = {x0, y1, color_, 1, 0, 1};
    v[3] = {x1, y1, color_, 1, 1, 1};
    painter.drawQuad(v, tex.get(), state);
  }
  if (border_) {
    float w = static_cast<float>(shownWidth_), h = static_cast<float>(shownHeight_);
    // Top, bottom, left and right strips, each one unit thick and inside the shown box, drawn over
    // the text without a texture.
    const float r[4][4] = {{0, 0, w, 1}, {0, h - 1, w, h}, {0, 0, 1, h}, {w - 1, 0, w, h}};
    for (auto& q : r) {
      Vertex v[4];
      v[0] = {q[0], q[1], color_, 1, 0, 0};
      v[1] = {q[2], q[1], color_, 1, 0, 0};
      v[2] = {q[0], q[3], color_, 1, 0, 0};
      v[3] = {q[2], q[3], color_, 1, 0, 0};
      painter.drawQuad(v, nullptr, state);
    }
  }
}

void TextField::dispose() {
  texture_.reset();
  bands_.clear();
  layout_.reset();
  rasterPending_ = false;
  glyphs_.clear();
  bitmapFont_.reset();
  DisplayObject::dispose();
}

Value TextField::getProperty(std::string_view name) const {
  if (name == "text") return text_;
  if (name == "fontName") return fontName_;
  // Gives the requested size, even when auto-scaling shows a smaller one; effectiveFontSize() has
  // that.
  if (name == "fontSize") return fontSize_;
  if (name == "color") return static_cast<double>(color_);
  if (name == "bold") return bold_;
  if (name == "hAlign") return hAlign_;
  if (name == "vAlign") return vAlign_;
  if (name == "leading") return leading_;
  if (name == "autoScale") return autoScale_;
  if (name == "autoSize") return autoSize_;
  if (name == "isHtmlText") return isHtmlText_;
  if (name == "border") return border_;
  return DisplayObject::getProperty(name);
}

// Goes through the setters, so their checks apply. The result is true for each name handled here,
// even if the setter ignored the value; numeric properties pass their current value as the
// fallback.
bool TextField::setProperty(std::string_view name, const Value& v) {
  if (name == "text") setText(v.asString());
  else if (name == "fontName") setFontName(v.asString());
  else if (name == "fontSize") setFontSize(v.asNumber(fontSize_));
  else if (name == "color") setColor(colorFromNumber(v.asNumber(color_)));
  else if (name == "bold") setBold(v.asBool());
  else if (name == "hAlign") setHAlign(v.asString());
  else if (name == "vAlign") setVAlign(v.asString());
  else if (name == "leading") setLeading(v.asNumber(leading_));
  else if (name == "autoScale") setAutoScale(v.asBool());
  else if (name == "autoSize") setAutoSize(v.asString());
  else if (name == "isHtmlText") setIsHtmlText(v.asBool());
  else if (name == "border") setBorder(v.asBool());
  else return DisplayObject::setProperty(name, v);
  return true;
}

bool TextField::getNumber(std::string_view name, double& out) const {
  if (name == "fontSize") {
    out = fontSize_;
    return true;
  }
  return DisplayObject::getNumber(name, out);
}

bool TextField::setNumber(std::string_view name, double value) {
  if (name == "fontSize") {
    setFontSize(value);
    return true;
  }
  return DisplayObject::setNumber(name, value);
}

void TextField::registerBitmapFont(BitmapFontPtr font, const std::string& name) {
  if (!font) return;
  // The key is worked out before font is moved from. An existing entry under it is replaced.
  std::string key = name.empty() ? font->name() : name;
  bitmapFonts()[key] = std::move(font);
  // redraw() compares this number whatever font a field names, so every field composes again at
  // its next redraw.
  ++fontGeneration();
}

void TextField::unregisterBitmapFont(const std::string& name, bool dispose) {
  auto& fonts = bitmapFonts();
  auto it = fonts.find(name);
  if (it == fonts.end()) return;
  // Fields that still hold the font keep it until their next redraw, when the new generation makes
  // them look the name up again and fall back to TrueType.
  if (dispose && it->second) it->second->dispose();
  fonts.erase(it);
  ++fontGeneration();
}

BitmapFontPtr TextField::getBitmapFont(const std::string& name) {
  auto& fonts = bitmapFonts();
  // find() rather than the index operator, so asking for an unknown name does not add an empty
  // entry.
  auto it = fonts.find(name);
  return it == fonts.end() ? nullptr : it->second;
}

}  // namespace platform
