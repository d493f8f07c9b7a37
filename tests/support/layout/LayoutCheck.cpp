#include "support/layout/LayoutCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Mesh.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/TextColor.h"
#include "platform/display/text/TextField.h"
#include "platform/display/text/Utf8.h"

namespace testsupport {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Rectangle;
using platform::TextField;

namespace {

// A text line's box is taller than its glyphs (ascent and descent hold room for accents): this
// share of the size may lie outside the box on either side without cutting ink.
constexpr double kLineSlack = 0.2;
// Pixels of rounding a box edge may be off by.
constexpr double kEdge = 1;
// How far around a glyph the check looks for what lies behind it.
constexpr int kRing = 3;

struct Node {
  DisplayObject* object = nullptr;
  std::string path;
  double alpha = 1;
  bool touchChain = true;
  bool inactive = false;  // inside a control that is switched off
  std::optional<Rectangle> clip;       // every clip above it, stage coordinates
  std::optional<Rectangle> fixedClip;  // the clips above it that do not scroll
  std::optional<Rectangle> scrollClip; // the clips above it that scroll
};

std::string className(const DisplayObject& o) {
  const char* mangled = typeid(o).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : mangled;
  if (auto at = name.rfind("::"); at != std::string::npos) name = name.substr(at + 2);
  return name;
}

std::string segment(const DisplayObject& o, int index) {
  std::string s = o.name().empty() ? className(o) + "[" + std::to_string(index) + "]" : o.name();
  if (auto* t = dynamic_cast<const TextField*>(&o)) {
    std::u32string text = platform::utf8ToU32(t->text());
    for (auto& c : text)
      if (c == U'\n') c = U' ';
    if (text.size() > 24) text = text.substr(0, 23) + U"…";
    s += " \"" + platform::u32ToUtf8(text) + "\"";
  }
  return s;
}

std::optional<Rectangle> meet(const std::optional<Rectangle>& a, const Rectangle& b) {
  return a ? a->intersection(b) : b;
}

bool listensToTouches(const DisplayObject& o) { return o.hasEventListener(platform::TouchEvent::TOUCH); }

// Every drawn object in drawing order. A clip scrolls when something between it and the object
// follows a finger (a scroll field's content plane): only the clips that do not scroll make the
// object's fixed clip.
void collectAll(platform::Stage& stage, const LayoutRules& rules, std::vector<Node>& out) {
  struct Frame {
    DisplayObject* o;
    int index;
    Node above;
    std::vector<Rectangle> pending;
  };
  std::vector<Frame> todo{{&stage, 0, Node{}, {}}};
  while (!todo.empty()) {
    Frame f = std::move(todo.back());
    todo.pop_back();
    DisplayObject& o = *f.o;
    Node n = f.above;
    n.object = &o;
    n.path = f.above.path.empty() ? segment(o, f.index) : f.above.path + "/" + segment(o, f.index);
    n.alpha = f.above.alpha * o.alpha();
    n.touchChain = f.above.touchChain && o.touchable();
    n.inactive = f.above.inactive || (rules.inactive && rules.inactive(o));
    if (listensToTouches(o)) {
      for (const Rectangle& r : f.pending) n.scrollClip = meet(n.scrollClip, r);
      f.pending.clear();
    }
    n.fixedClip.reset();
    for (const Rectangle& r : f.pending) n.fixedClip = meet(n.fixedClip, r);
    out.push_back(n);
    auto* c = dynamic_cast<DisplayObjectContainer*>(&o);
    if (!c) continue;
    Node down = n;
    std::vector<Rectangle> pending = f.pending;
    if (c->clipRect()) {
      Rectangle r = c->getTransformationMatrix(nullptr).transformBounds(*c->clipRect());
      down.clip = meet(down.clip, r);
      // A clip that itself follows touches (a text input moving its text to the caret) scrolls.
      if (listensToTouches(o)) down.scrollClip = meet(down.scrollClip, r);
      else pending.push_back(r);
    }
    // Pushed last child first so that children come out in drawing order.
    for (int i = c->numChildren() - 1; i >= 0; --i) {
      DisplayObject* k = c->children()[static_cast<std::size_t>(i)].get();
      if (k->hasVisibleArea()) todo.push_back({k, i, down, pending});
    }
  }
}

bool coversStage(const Rectangle& b, const platform::Stage& stage) {
  return b.x <= kEdge && b.y <= kEdge && b.right() >= stage.stageWidth() - kEdge &&
         b.bottom() >= stage.stageHeight() - kEdge;
}

bool inside(const Rectangle& inner, const Rectangle& outer, double slackX, double slackY) {
  return inner.x >= outer.x - slackX && inner.y >= outer.y - slackY && inner.right() <= outer.right() + slackX &&
         inner.bottom() <= outer.bottom() + slackY;
}

std::string rect(const Rectangle& r) {
  char b[96];
  std::snprintf(b, sizeof b, "%.0f,%.0f %.0fx%.0f", r.x, r.y, r.width, r.height);
  return b;
}

// The index of the last dimmer drawn, or -1: objects drawn before it are hidden behind it.
int lastDimmer(const std::vector<Node>& nodes, const platform::Stage& stage) {
  int last = -1;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (dynamic_cast<DisplayObjectContainer*>(n.object) || !n.touchChain || !listensToTouches(*n.object)) continue;
    if (coversStage(n.object->getBounds(nullptr), stage)) last = static_cast<int>(i);
  }
  return last;
}

// The pixel of median luminance.
std::uint32_t median(std::vector<std::uint32_t>& px) {
  std::nth_element(px.begin(), px.begin() + static_cast<std::ptrdiff_t>(px.size() / 2), px.end(),
                   [](std::uint32_t a, std::uint32_t b) { return platform::relativeLuminance(a) < platform::relativeLuminance(b); });
  return px[px.size() / 2];
}

std::string hex(std::uint32_t argb) {
  char b[16];
  std::snprintf(b, sizeof b, "#%06x", argb & 0xFFFFFF);
  return b;
}

// The pixels of a text field's glyphs and those just around them, read from the drawn frame.
struct Contrast {
  std::uint32_t text = 0, behind = 0;
  double ratio = 0;
};

std::optional<Contrast> measureContrast(const TextField& field, const Rectangle& shown, const Rectangle& stage,
                                       const StagePixels& pixels) {
  platform::TexturePtr tex = field.texture();
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return std::nullopt;
  const int x0 = std::max(0, static_cast<int>(std::floor(shown.x)) - kRing);
  const int y0 = std::max(0, static_cast<int>(std::floor(shown.y)) - kRing);
  const int x1 = std::min(static_cast<int>(stage.right()), static_cast<int>(std::ceil(shown.right())) + kRing);
  const int y1 = std::min(static_cast<int>(stage.bottom()), static_cast<int>(std::ceil(shown.bottom())) + kRing);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return std::nullopt;
  const platform::Matrix toLocal = field.getTransformationMatrix(nullptr).inverted();
  const Rectangle box{0, 0, tex->width(), tex->height()};
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      platform::Point p = toLocal.transform(x0 + x + 0.5, y0 + y + 0.5);
      if (!box.contains(p)) continue;
      platform::Point uv = tex->toRootUV(p.x / box.width, p.y / box.height);
      int rx = static_cast<int>(std::floor(uv.x * tex->nativeWidth()));
      int ry = static_cast<int>(std::floor(uv.y * tex->nativeHeight()));
      alpha[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(tex->sourcePixel(rx, ry) >> 24);
    }
  auto at = [&](int x, int y) { return alpha[static_cast<std::size_t>(y * w + x)]; };
  std::vector<std::uint32_t> core, ring;
  // The most covered pixels carry the text's own colour; small text may have few of them.
  const int most = *std::max_element(alpha.begin(), alpha.end());
  for (int threshold : {std::max(200, most - 8), 160, 96}) {
    core.clear();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) >= threshold) core.push_back(pixels(x0 + x, y0 + y));
    if (core.size() >= 4) break;
  }
  if (core.size() < 4) return std::nullopt;
  // Uncovered pixels within kRing of a glyph pixel.
  std::vector<std::uint8_t> nearInk(alpha.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (at(x, y) < 96) continue;
      for (int dy = -kRing; dy <= kRing; ++dy)
        for (int dx = -kRing; dx <= kRing; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h) nearInk[static_cast<std::size_t>(ny * w + nx)] = 1;
        }
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (nearInk[static_cast<std::size_t>(y * w + x)] && at(x, y) == 0) ring.push_back(pixels(x0 + x, y0 + y));
  if (ring.size() < 4) return std::nullopt;
  Contrast c;
  c.behind = median(ring);
  // Thin strokes drawn at a fraction of a pixel blend into their neighbours: the text's colour
  // is the one its cores reach, taken a fifth of the way in from the end away from the
  // background (a few stray pixels do not decide it).
  std::sort(core.begin(), core.end(), [](std::uint32_t a, std::uint32_t b) {
    return platform::relativeLuminance(a) < platform::relativeLuminance(b);
  });
  const bool lighter = platform::relativeLuminance(core[core.size() / 2]) > platform::relativeLuminance(c.behind);
  const std::size_t fifth = core.size() / 5;
  c.text = lighter ? core[core.size() - 1 - fifth] : core[fifth];
  c.ratio = platform::contrastRatio(c.text, c.behind);
  return c;
}

bool hasText(const TextField& t) {
  for (char c : t.text())
    if (c != ' ' && c != '\n' && c != '\t') return true;
  return false;
}

// How opaque a drawn leaf is at a stage point: 0 where it draws nothing there. A sector counts
// as its whole disc: a ring or a pie stands for the circle it is part of.
double opacityAt(const Node& n, const platform::Point& p) {
  const DisplayObject& o = *n.object;
  if (dynamic_cast<const DisplayObjectContainer*>(&o) || dynamic_cast<const TextField*>(&o)) return 0;
  Rectangle b = o.getBounds(nullptr);
  if (n.clip) b = b.intersection(*n.clip);
  if (!b.contains(p)) return 0;
  const platform::Point local = o.globalToLocal(p);
  if (auto* sector = dynamic_cast<const platform::PolygonSector*>(&o))
    return std::hypot(local.x, local.y) <= sector->radius() ? n.alpha : 0;
  if (auto* image = dynamic_cast<const platform::Image*>(&o)) {
    const platform::TexturePtr& tex = image->texture();
    const Rectangle box = image->getBounds(image);
    if (!tex || box.isEmpty() || tex->nativeWidth() <= 0) return n.alpha;
    platform::Point uv = tex->toRootUV((local.x - box.x) / box.width, (local.y - box.y) / box.height);
    int rx = std::clamp(static_cast<int>(std::floor(uv.x * tex->nativeWidth())), 0, tex->nativeWidth() - 1);
    int ry = std::clamp(static_cast<int>(std::floor(uv.y * tex->nativeHeight())), 0, tex->nativeHeight() - 1);
    return n.alpha * static_cast<double>(tex->sourcePixel(rx, ry) >> 24) / 255.0;
  }
  if (auto* quad = dynamic_cast<const platform::Quad*>(&o)) return n.alpha * quad->getVertexAlpha(0);
  if (dynamic_cast<const platform::Mesh*>(&o))
    return const_cast<DisplayObject&>(o).hitTest(local, false) ? n.alpha : 0;
  // Other pictures (sliced frames, batches, vector shapes) count as filling their bounds.
  return n.alpha;
}

// Whether the drawn frame shows an edge where a text leaves `b`: the pixels just inside and just
// outside it differ, sampled near the ends of each side the text crosses, away from its glyphs.
// A picture as pale as what lies around it (a white plate on a white page) shows none.
bool showsEdge(const Rectangle& b, const Rectangle& text, const StagePixels& pixels, const Rectangle& stage) {
  auto differ = [&](double xIn, double yIn, double xOut, double yOut) {
    const std::uint32_t a = pixels(static_cast<int>(xIn), static_cast<int>(yIn));
    const std::uint32_t c = pixels(static_cast<int>(xOut), static_cast<int>(yOut));
    int d = 0;
    for (int shift : {0, 8, 16})
      d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((c >> shift) & 0xFF));
    return d > 24;
  };
  constexpr double in = 3, out = 3;
  bool sampled = false, edge = false;
  auto side = [&](bool crossed, auto&& at) {
    if (!crossed) return;
    for (double t : {0.1, 0.9}) {
      auto [xi, yi, xo, yo] = at(t);
      if (text.contains(platform::Point{xi, yi}) || text.contains(platform::Point{xo, yo}) ||
          !stage.contains(platform::Point{xo, yo}))
        continue;
      sampled = true;
      edge = edge || differ(xi, yi, xo, yo);
    }
  };
  // Each side as (x inside, y inside, x outside, y outside) at a share t along it.
  using Four = std::array<double, 4>;
  side(text.right() > b.right() + kEdge, [&](double t) {
    return Four{b.right() - in, b.y + t * b.height, b.right() + out, b.y + t * b.height};
  });
  side(text.x < b.x - kEdge, [&](double t) { return Four{b.x + in, b.y + t * b.height, b.x - out, b.y + t * b.height}; });
  side(text.bottom() > b.bottom() + kEdge, [&](double t) {
    return Four{b.x + t * b.width, b.bottom() - in, b.x + t * b.width, b.bottom() + out};
  });
  side(text.y < b.y - kEdge, [&](double t) { return Four{b.x + t * b.width, b.y + in, b.x + t * b.width, b.y - out}; });
  return edge || !sampled;
}

platform::Point centreOf(const Rectangle& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Whether the glyph lines `lines` (stage coordinates) stay on the drawn shape `shape`: inside
// the disc of a sector (inside the rim, for a ring), inside the bounds of anything else.
bool staysOn(const Rectangle& lines, const Node& shape) {
  const DisplayObject& o = *shape.object;
  if (auto* sector = dynamic_cast<const platform::PolygonSector*>(&o)) {
    const platform::Matrix m = o.getTransformationMatrix(nullptr);
    const platform::Point c = m.transform(0, 0);
    const double edge = sector->innerRadius() > 0 ? sector->innerRadius() : sector->radius();
    const double r = edge * std::hypot(m.a, m.b) + kEdge;
    for (double x : {lines.x, lines.right()})
      for (double y : {lines.y, lines.bottom()})
        if (std::hypot(x - c.x, y - c.y) > r) return false;
    return true;
  }
  Rectangle b = o.getBounds(nullptr);
  if (shape.clip) b = b.intersection(*shape.clip);
  return inside(lines, b, kEdge, kEdge);
}

}  // namespace

bool reaches(const DisplayObject* hit, const DisplayObject* object) {
  for (const DisplayObject* o = hit; o; o = o->parent())
    if (o == object) return true;
  return false;
}

namespace {

struct Checked {
  std::vector<Node> nodes;
  int from = 0;  // nodes before this one lie under a dimmer
};

Checked walk(platform::Stage& stage, const LayoutRules& rules) {
  Checked c;
  collectAll(stage, rules, c.nodes);
  c.from = lastDimmer(c.nodes, stage) + 1;
  if (c.from == 0) c.from = 1;  // the stage itself is no object of the screen
  return c;
}

const Rectangle stageRect(const platform::Stage& stage) {
  return Rectangle{0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
}

std::string pathOf(platform::Stage& stage, const DisplayObject* o) {
  std::vector<const DisplayObject*> chain;
  for (; o; o = o->parent()) chain.push_back(o);
  std::string p;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const DisplayObject* x = *it;
    int index = x->parent() ? x->parent()->getChildIndex(x) : 0;
    p += (p.empty() ? "" : "/") + segment(*x, index);
  }
  (void)stage;
  return p;
}

}  // namespace

std::vector<TouchTarget> touchTargets(platform::Stage& stage, const LayoutRules& rules) {
  Checked c = walk(stage, rules);
  std::vector<TouchTarget> out;
  const Rectangle all = stageRect(stage);
  for (std::size_t i = static_cast<std::size_t>(c.from); i < c.nodes.size(); ++i) {
    const Node& n = c.nodes[i];
    if (!n.touchChain || n.alpha <= 0 || !listensToTouches(*n.object)) continue;
    Rectangle b = n.object->getBounds(nullptr);
    if (n.clip) b = b.intersection(*n.clip);
    b = b.intersection(all);
    if (b.isEmpty()) continue;
    platform::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    // A container without a picture at its centre takes no touch there.
    if (!n.object->hitTest(n.object->globalToLocal(centre), true)) continue;
    out.push_back({n.object, centre, n.path});
  }
  return out;
}

std::vector<LayoutOffence> checkLayout(platform::Stage& stage, const StagePixels& pixels, const LayoutRules& rules) {
  std::vector<LayoutOffence> out;
  Checked c = walk(stage, rules);
  const Rectangle all = stageRect(stage);
  // Touchable objects.
  for (std::size_t i = static_cast<std::size_t>(c.from); i < c.nodes.size(); ++i) {
    const Node& n = c.nodes[i];
    if (!n.touchChain || n.inactive || n.alpha <= 0 || !listensToTouches(*n.object)) continue;
    Rectangle b = n.object->getBounds(nullptr);
    if (n.clip) b = b.intersection(*n.clip);
    // Wholly off the stage (a page slid away) it is not seen at all.
    if (b.isEmpty() || b.intersection(all).isEmpty()) continue;
    if (!inside(b, all, kEdge, kEdge)) out.push_back({n.path, "touch-outside", "bounds " + rect(b)});
    b = b.intersection(all);
    platform::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    if (!n.object->hitTest(n.object->globalToLocal(centre), true)) continue;
    DisplayObject* hit = stage.hitTest(centre, true);
    if (!reaches(hit, n.object)) {
      char at[48];
      std::snprintf(at, sizeof at, "centre %.0f,%.0f reaches ", centre.x, centre.y);
      out.push_back({n.path, "touch-covered", at + (hit ? pathOf(stage, hit) : std::string("nothing"))});
    }
  }
  // Text fields: what each shows, in stage coordinates.
  struct Shown {
    const Node* node;
    const TextField* field;
    Rectangle text;  // its glyph lines, in stage coordinates, less the line slack
  };
  std::vector<Shown> texts;
  for (std::size_t i = static_cast<std::size_t>(c.from); i < c.nodes.size(); ++i) {
    const Node& n = c.nodes[i];
    auto* t = dynamic_cast<const TextField*>(n.object);
    if (!t || n.alpha < 0.05 || !hasText(*t)) continue;
    const platform::Matrix toStage = t->getTransformationMatrix(nullptr);
    const Rectangle box = t->getBounds(t);
    const Rectangle tb = t->textBounds();
    const double size = t->effectiveFontSize();
    const double worldScale = std::hypot(toStage.b, toStage.d);
    const double slack = std::max(kEdge, kLineSlack * size);
    if (toStage.transformBounds(box).intersection(all).isEmpty()) continue;
    if (!inside(tb, box, kEdge, slack)) {
      out.push_back({n.path, "text-overflow",
                     "text " + rect(tb) + " in box " + rect(box) + " at " + std::to_string(static_cast<int>(size)) + " pt"});
    } else if (t->cutsWord()) {
      out.push_back({n.path, "text-overflow", "breaks a word; box " + rect(box)});
    }
    Rectangle visible = tb.intersection(box);
    if (visible.isEmpty()) continue;
    Rectangle onStage = toStage.transformBounds(visible);
    // What a scroll field hides can be scrolled to; the rest must lie inside the fixed clips.
    if (n.scrollClip) onStage = onStage.intersection(*n.scrollClip);
    // Text wholly off the stage (on a page slid away) is not seen at all.
    if (onStage.isEmpty() || onStage.intersection(all).isEmpty()) continue;
    Rectangle fixed = n.fixedClip ? n.fixedClip->intersection(all) : all;
    if (!inside(onStage, fixed, kEdge, slack * worldScale))
      out.push_back({n.path, "text-overflow", "text " + rect(onStage) + " cut by " + rect(fixed)});
    Rectangle seen = n.clip ? onStage.intersection(*n.clip) : onStage;
    seen = seen.intersection(all);
    if (seen.isEmpty()) continue;
    // Text of a control that is switched off need not stand out.
    std::optional<Contrast> contrast;
    if (!n.inactive) contrast = measureContrast(*t, seen, all, pixels);
    if (contrast) {
      const double pt = size * worldScale;
      const double needed = platform::neededContrast(pt);
      if (contrast->ratio < needed) {
        char b[160];
        std::snprintf(b, sizeof b, "%.2f:1, text %s on %s at %.0f pt, needs %.1f:1", contrast->ratio,
                      hex(contrast->text).c_str(), hex(contrast->behind).c_str(), pt, needed);
        out.push_back({n.path, "contrast", b});
      }
    }
    Rectangle lines = onStage;
    const double inset = std::min(kLineSlack * size * worldScale, lines.height / 2 - 0.5);
    lines.y += inset;
    lines.height -= 2 * inset;
    texts.push_back({&n, t, lines});
  }
  std::unordered_map<const DisplayObject*, const Node*> drawn;
  for (std::size_t i = 1; i < c.nodes.size(); ++i) drawn[c.nodes[i].object] = &c.nodes[i];
  // The shape a text stands on: the nearest sibling drawn under its middle (not a backdrop of
  // half the stage). Its glyphs must stay on it where the frame shows its edge.
  for (const Shown& s : texts) {
    const DisplayObjectContainer* parent = s.field->parent();
    if (!parent) continue;
    const platform::Point middle = centreOf(s.text);
    for (int k = parent->getChildIndex(s.field) - 1; k >= 0; --k) {
      auto found = drawn.find(parent->children()[static_cast<std::size_t>(k)].get());
      if (found == drawn.end() || opacityAt(*found->second, middle) < 0.05) continue;
      const Node& shape = *found->second;
      // A backdrop (as large as half the stage) is no plate a text stands on.
      const Rectangle bounds = shape.object->getBounds(nullptr);
      if (bounds.width * bounds.height >= all.width * all.height / 2) break;
      const bool sector = dynamic_cast<const platform::PolygonSector*>(shape.object) != nullptr;
      const Rectangle drawnBounds = shape.clip ? bounds.intersection(*shape.clip) : bounds;
      if (!staysOn(s.text, shape) && (sector || showsEdge(drawnBounds, s.text, pixels, all)))
        out.push_back({s.node->path, "text-off-shape",
                       "text " + rect(s.text) + " leaves " +
                           segment(*shape.object, parent->getChildIndex(shape.object)) + " " +
                           rect(shape.object->getBounds(nullptr))});
      break;
    }
  }
  // A text over another one with only a partly transparent veil between them: the one below
  // shows through. Dimmers count as veils here; what they hide is still drawn.
  struct Lines {
    std::size_t index;
    Rectangle lines;
  };
  std::vector<Lines> allLines;
  for (std::size_t i = 1; i < c.nodes.size(); ++i) {
    const Node& n = c.nodes[i];
    auto* t = dynamic_cast<const TextField*>(n.object);
    if (!t || n.alpha < 0.05 || !hasText(*t)) continue;
    const platform::Matrix toStage = t->getTransformationMatrix(nullptr);
    Rectangle visible = t->textBounds().intersection(t->getBounds(t));
    if (visible.isEmpty()) continue;
    Rectangle onStage = toStage.transformBounds(visible);
    if (n.clip) onStage = onStage.intersection(*n.clip);
    onStage = onStage.intersection(all);
    const double inset = std::min(kLineSlack * t->effectiveFontSize() * std::hypot(toStage.b, toStage.d),
                                  onStage.height / 2 - 0.5);
    onStage.y += inset;
    onStage.height -= 2 * inset;
    if (onStage.width > 0 && onStage.height > 0) allLines.push_back({i, onStage});
  }
  for (std::size_t a = 0; a < allLines.size(); ++a)
    for (std::size_t b = a + 1; b < allLines.size(); ++b) {
      const Rectangle o = allLines[a].lines.intersection(allLines[b].lines);
      if (o.width <= 2 || o.height <= 2) continue;
      const platform::Point middle = centreOf(o);
      const Node* veil = nullptr;
      double veilAlpha = 0;
      bool hidden = false;
      for (std::size_t k = allLines[a].index + 1; k < allLines[b].index && !hidden; ++k) {
        const double opacity = opacityAt(c.nodes[k], middle);
        if (opacity >= 0.99) hidden = true;
        else if (opacity >= 0.05 && !veil && inside(o, c.nodes[k].object->getBounds(nullptr), kEdge, kEdge)) {
          veil = &c.nodes[k];
          veilAlpha = opacity;
        }
      }
      if (!veil || hidden) continue;
      const Node& under = c.nodes[allLines[a].index];
      char alpha[32];
      std::snprintf(alpha, sizeof alpha, " at %.2f", veilAlpha);
      out.push_back({c.nodes[allLines[b].index].path, "text-through-veil",
                     "shows " + under.path + " through " +
                         segment(*veil->object, veil->object->parent()->getChildIndex(veil->object)) + alpha +
                         " by " + rect(o)});
    }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (texts[i].field->parent() != texts[j].field->parent()) continue;
      Rectangle o = texts[i].text.intersection(texts[j].text);
      if (o.width > 2 && o.height > 2)
        out.push_back({texts[j].node->path, "text-overlap",
                       "overlaps " + segment(*texts[i].field, texts[i].field->parent()->getChildIndex(texts[i].field)) +
                           " by " + rect(o)});
    }
  return out;
}

std::string describe(const LayoutOffence& o) { return o.path + ": " + o.rule + " (" + o.numbers + ")"; }

}  // namespace testsupport
