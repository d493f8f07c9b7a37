/*
 * Shows a window onto contents larger than itself and scrolls them by drag, knob or mouse wheel.
 * The constructor only stores values; init builds the tree, in which a clipped _maskFrame holds
 * _content and the knobs are children of the field itself. Touches, knob drags and the wheel first
 * change the targets _scrollX and _scrollY, which rest between minus the scroll range and 0, and
 * then call scrollTo. That moves the content, with one tween at a time, and places the knobs from
 * the targets. Changes of size go through resetSizes, which recomputes the ranges, clamps the
 * targets and adds or removes knobs.
 */
#include "control/ScrollField.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "WyPlatform/Util.h"
#include "control/ChromeArt.h"
#include "platform/display/Engine.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Stage.h"
#include "platform/display/rendering/Painter.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

using namespace platform;

namespace {

// The distance past an end that the content approaches but does not reach, however far the finger
// drags.
constexpr double kCushionLimit = 50;
// The knob alpha starts above 1 and loses kAutoHideStep each frame, so about 20 frames pass before
// it drops below 1 and about 20 more before it reaches 0.
constexpr double kAutoHideShown = 2;
constexpr double kAutoHideStep = 0.05;

// Targets are content positions, so they are zero or negative: with a range of 300, -450 becomes
// -300 and 20 becomes 0. The range must not be negative, or the clamp's bounds would cross;
// resetSizes sees to that.
double clampTarget(double target, double range) { return std::clamp(target, -range, 0.0); }

// Lets the pixels of the text under `o` go.
void releaseTextPixels(DisplayObject& o) {
  if (auto* field = dynamic_cast<TextField*>(&o)) return field->releasePixels();
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
    for (const auto& child : c->children()) releaseTextPixels(*child);
}

// The content plane draws only the children that reach into the frame's window: a long list
// costs the few rows in view, not all of them. Decided on the field's own logical window, so
// it does not depend on which part of the screen is being drawn. A child that leaves the window
// lets its text's pixels go, so scrolling through a long list does not keep every row's.
class ScrollContent : public Sprite {
public:
  explicit ScrollContent(const ScrollField& field) : field_(field) {}

  void render(Painter& painter, const RenderState& state) override {
    // The frame seen from the content's own coordinates: content moved to y -200 in a frame 300
    // high gives a window from 200 to 500.
    const Rectangle window{-x(), -y(), field_.frameWidth(), field_.frameHeight()};
    std::unordered_set<const DisplayObject*> shown;
    shown.reserve(shown_.size());
    for (const auto& c : children()) {
      if (!c->hasVisibleArea()) continue;
      Rectangle b = c->getBounds(this);
      // The comparisons are strict, so a child that just touches the window's edge still counts as
      // inside.
      bool outside = b.right() < window.left() || b.left() > window.right() || b.bottom() < window.top() ||
                     b.top() > window.bottom();
      if (!outside) {
        painter.drawObject(*c, state);
        shown.insert(c.get());
      } else if (shown_.count(c.get())) {
        // Reached only by a child that was drawn last frame and is outside now, so the release
        // runs once on leaving and not on every frame spent outside.
        releaseTextPixels(*c);
      }
    }
    shown_ = std::move(shown);
  }

private:
  // The field must outlive this plane, since each render reads the frame size through the
  // reference.
  const ScrollField& field_;
  // The children drawn in the last frame (compared by address only, never dereferenced).
  std::unordered_set<const DisplayObject*> shown_;
};

// Moves the corners instead of scaling the quad, so its scale stays untouched. The corners go
// top-left, top-right, bottom-left, bottom-right.
void sizeQuad(Quad& q, double w, double h) {
  q.setVertexPosition(0, {0, 0});
  q.setVertexPosition(1, {w, 0});
  q.setVertexPosition(2, {0, h});
  q.setVertexPosition(3, {w, h});
}

}  // namespace

ScrollField::ScrollField(double width, double height, double contentsWidth, double contentsHeight,
                         std::uint32_t bgColor, double bgAlpha, JugglerPtr juggler, bool isAutoHideBar)
    : _frameWidth(width), _frameHeight(height), _contentsWidth(contentsWidth), _contentsHeight(contentsHeight),
      _juggler(std::move(juggler)), _isAutoHideBar(isAutoHideBar), bgColor_(bgColor & 0xFFFFFF), bgAlpha_(bgAlpha) {}

ScrollField::~ScrollField() = default;

void ScrollField::init() {
  _maskFrame = make<Sprite>();
  _content = make<ScrollContent>(*this);
  if (!_juggler && Engine::current()) _juggler = Engine::current()->jugglerPtr();

  _background = make<Quad>(1, 1, bgColor_);
  _background->setAlpha(bgAlpha_);
  _scrollX = _scrollY = 0;

  // shownPosition calls this whenever a drag passes an end, so it has to be set before the touch
  // listener below is added.
  overMaxCusion = Util::asymptoteFunctionWithExponential(kCushionLimit);

  _content->addChild(_background);
  _maskFrame->addChild(_content);
  addChild(_maskFrame);

  // Needs the mask frame and background made above. It also creates the knobs, which the following
  // scrollTo sizes and places.
  resetSizes();
  scrollTo(0, 0, 0);
  setRoundRect(0xffffff);

  Util::setTouchable(*_content);
  Util::setTouchable(*_maskFrame);
  setTouchable(true);

  contentTouch_ = _content->addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(e); });
  added_ = addEventListener("addedToStage", [this](Event& e) { onAddedToStage(e); });
  removed_ = addEventListener("removedFromStage", [this](Event& e) { onRemovedFromStage(e); });
  // Without auto-hide the knobs keep their alpha, so there is nothing to do each frame.
  if (_isAutoHideBar) frame_ = addEventListener("enterFrame", [this](Event& e) { onEnterFrame(e); });
  // Already on the stage (made inside a shown parent): subscribe now.
  if (stage()) {
    Event e("addedToStage");
    onAddedToStage(e);
  }
}

// --- Sizes ------------------------------------------------------------------------------------

void ScrollField::setContentsWidth(double w) {
  _contentsWidth = w;
  // Comes first because it clamps the targets to the new range before the content is placed.
  resetSizes();
  replaceRoundRect();
  placeContentAtTarget();
}

void ScrollField::setContentsHeight(double h) {
  _contentsHeight = h;
  resetSizes();
  replaceRoundRect();
  placeContentAtTarget();
}

void ScrollField::setWidth(double w) {
  _frameWidth = w;
  resetSizes();
  resizeScrollKnobBackground();
  placeContentAtTarget();
}

void ScrollField::setHeight(double h) {
  _frameHeight = h;
  resetSizes();
  resizeScrollKnobBackground();
  placeContentAtTarget();
}

// Only the frame counts: neither content scrolled out of the window nor the knobs beside it
// enlarge the bounds.
Rectangle ScrollField::getBounds(const DisplayObject* targetSpace) const {
  return boundsOfRect({0, 0, _frameWidth, _frameHeight}, targetSpace);
}

void ScrollField::resetSizes() {
  _maskFrame->setClipRect(Rectangle{0, 0, _frameWidth, _frameHeight});
  // Contents that fit give a range of 0, which turns scrolling off for that axis. Contents of 900
  // in a frame of 300 scroll over 600; contents of 200 give 0 rather than -100.
  _scrollRangeX = std::max(0.0, _contentsWidth - _frameWidth);
  _scrollRangeY = std::max(0.0, _contentsHeight - _frameHeight);
  sizeQuad(*_background, _contentsWidth, _contentsHeight);
  // A smaller range can leave the old target past the new end: -600 becomes -400 when the range
  // shrinks to 400.
  _scrollX = clampTarget(_scrollX, _scrollRangeX);
  _scrollY = clampTarget(_scrollY, _scrollRangeY);
  resetScrollKnob();
}

// resetScrollKnob gives a track its length only when it makes one, so a later change of the frame
// has to be applied here.
void ScrollField::resizeScrollKnobBackground() {
  if (scrollKnobVerticalBackground) scrollKnobVerticalBackground->setHeight(_frameHeight);
  if (scrollKnobHorizontalBackground) scrollKnobHorizontalBackground->setWidth(_frameWidth);
}

// --- Knobs ------------------------------------------------------------------------------------

void ScrollField::resetScrollKnob() {
  // An axis has a knob and a track only while it can scroll. They are made when its range becomes
  // positive, reused on later size changes and removed when the range falls to 0, so a non-null
  // knob implies a range above 0.
  if (_scrollRangeY > 0) {
    if (!scrollKnobVertical) {
      scrollKnobVertical = make<ScrollBarVertical>(100, _knobColor);
      knobVTouch_ = scrollKnobVertical->addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouchKnobVertical(e); });
    }
    if (!scrollKnobVerticalBackground)
      scrollKnobVerticalBackground = make<ScrollBarVertical>(_frameHeight, _knobBackgroundColor);
    if (_isAutoHideBar) _knobAlpha = kAutoHideShown;
    for (auto bar : {std::static_pointer_cast<ScrollBar>(scrollKnobVerticalBackground),
                     std::static_pointer_cast<ScrollBar>(scrollKnobVertical)}) {
      // The track is added before the knob so that the knob lies on top. Both belong to the field,
      // not to _maskFrame, because they sit outside the frame and the mask would clip them.
      addChild(bar);
      bar->setAlpha(_knobAlpha);
      bar->setPosition(_frameWidth + _knobMargin, 0);
      bar->setThickness(_knobSize);
    }
  } else {
    if (scrollKnobVertical) {
      scrollKnobVertical->removeEventListener(TouchEvent::TOUCH, knobVTouch_);
      scrollKnobVertical->removeFromParent(true);
      scrollKnobVertical.reset();
    }
    if (scrollKnobVerticalBackground) {
      scrollKnobVerticalBackground->removeFromParent(true);
      scrollKnobVerticalBackground.reset();
    }
  }
  if (_scrollRangeX > 0) {
    if (!scrollKnobHorizontal) {
      scrollKnobHorizontal = make<ScrollBarHorizontal>(100, _knobColor);
      knobHTouch_ =
          scrollKnobHorizontal->addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouchKnobHorizontal(e); });
    }
    if (!scrollKnobHorizontalBackground)
      scrollKnobHorizontalBackground = make<ScrollBarHorizontal>(_frameWidth, _knobBackgroundColor);
    for (auto bar : {std::static_pointer_cast<ScrollBar>(scrollKnobHorizontalBackground),
                     std::static_pointer_cast<ScrollBar>(scrollKnobHorizontal)}) {
      addChild(bar);
      bar->setAlpha(_knobAlpha);
      bar->setPosition(0, _frameHeight + _knobMargin);
      bar->setThickness(_knobSize);
    }
  } else {
    if (scrollKnobHorizontal) {
      scrollKnobHorizontal->removeEventListener(TouchEvent::TOUCH, knobHTouch_);
      scrollKnobHorizontal->removeFromParent(true);
      scrollKnobHorizontal.reset();
    }
    if (scrollKnobHorizontalBackground) {
      scrollKnobHorizontalBackground->removeFromParent(true);
      scrollKnobHorizontalBackground.reset();
    }
  }
}

void ScrollField::moveScrollKnob() {
  if (scrollKnobVertical) {
    // The knob's length is the frame's share of the contents, but at least its own thickness. A
    // frame of 300 over contents of 900 gives 100, and a target of -300 in the range of 600 then
    // puts the knob at half of its 200 travel, y 100.
    double len = std::max(_frameHeight * _frameHeight / _contentsHeight, scrollKnobVertical->thickness());
    scrollKnobVertical->setLength(len);
    // The division is sound because the knob exists only with a range above 0. The clamp is needed
    // because a drag can carry the target past an end.
    double ratio = std::clamp(-_scrollY / _scrollRangeY, 0.0, 1.0);
    // The length is read back from the bar, which enforces a minimum of its own and may be longer
    // than len.
    scrollKnobVertical->setY(ratio * (_frameHeight - scrollKnobVertical->length()));
  }
  if (scrollKnobHorizontal) {
    double len = std::max(_frameWidth * _frameWidth / _contentsWidth, scrollKnobHorizontal->thickness());
    scrollKnobHorizontal->setLength(len);
    double ratio = std::clamp(-_scrollX / _scrollRangeX, 0.0, 1.0);
    scrollKnobHorizontal->setX(ratio * (_frameWidth - scrollKnobHorizontal->length()));
  }
}

void ScrollField::setKnobMargin(double m) {
  // Bars move by the change alone: going from a margin of 10 to 16 shifts each by 6. The new
  // margin is stored for the next time resetScrollKnob places them.
  double delta = m - _knobMargin;
  if (scrollKnobVertical) scrollKnobVertical->setX(scrollKnobVertical->x() + delta);
  if (scrollKnobVerticalBackground) scrollKnobVerticalBackground->setX(scrollKnobVerticalBackground->x() + delta);
  if (scrollKnobHorizontal) scrollKnobHorizontal->setY(scrollKnobHorizontal->y() + delta);
  if (scrollKnobHorizontalBackground)
    scrollKnobHorizontalBackground->setY(scrollKnobHorizontalBackground->y() + delta);
  _knobMargin = m;
}

void ScrollField::setKnobSize(double s) {
  // Stored even when there are no bars, because resetScrollKnob reads it when it places them. The
  // colour and alpha setters keep their values in the same way.
  _knobSize = s;
  for (ScrollBar* bar : {static_cast<ScrollBar*>(scrollKnobVertical.get()),
                         static_cast<ScrollBar*>(scrollKnobVerticalBackground.get()),
                         static_cast<ScrollBar*>(scrollKnobHorizontal.get()),
                         static_cast<ScrollBar*>(scrollKnobHorizontalBackground.get())})
    if (bar) bar->setThickness(s);
}

void ScrollField::setKnobColor(std::uint32_t c) {
  _knobColor = c;
  if (scrollKnobVertical) scrollKnobVertical->setColor(c);
  if (scrollKnobHorizontal) scrollKnobHorizontal->setColor(c);
}

void ScrollField::setKnobBackgroundColor(std::uint32_t c) {
  _knobBackgroundColor = c;
  if (scrollKnobVerticalBackground) scrollKnobVerticalBackground->setColor(c);
  if (scrollKnobHorizontalBackground) scrollKnobHorizontalBackground->setColor(c);
}

void ScrollField::setKnobAlpha(double a) {
  _knobAlpha = a;
  for (ScrollBar* bar : {static_cast<ScrollBar*>(scrollKnobVertical.get()),
                         static_cast<ScrollBar*>(scrollKnobVerticalBackground.get()),
                         static_cast<ScrollBar*>(scrollKnobHorizontal.get()),
                         static_cast<ScrollBar*>(scrollKnobHorizontalBackground.get())})
    if (bar) bar->setAlpha(a);
}

// --- Position ---------------------------------------------------------------------------------

void ScrollField::setScrollX(double v) {
  // Callers give a positive offset, while the target is a content position: 120 is stored as -120.
  _scrollX = -v;
  placeContentAtTarget();
}

void ScrollField::setScrollY(double v) {
  _scrollY = -v;
  placeContentAtTarget();
}

// Works on the callers' positive offsets, unlike clampTarget: with a range of 600, 750 gives 600
// and -20 gives 0.
double ScrollField::scrollXInRange(double v) const { return std::clamp(v, 0.0, _scrollRangeX); }
double ScrollField::scrollYInRange(double v) const { return std::clamp(v, 0.0, _scrollRangeY); }

Juggler* ScrollField::animationJuggler() const {
  // The current engine's juggler takes precedence over the stored one. With neither the result is
  // null, and scrollTo then places the content at once.
  if (Engine::current()) return &Engine::current()->juggler();
  return _juggler.get();
}

void ScrollField::scrollTo(double toX, double toY, double time) {
  Juggler* juggler = animationJuggler();
  // The old tween has to leave the juggler before a new one starts, or both would pull at the
  // content's x and y.
  if (_currentTween && juggler) juggler->remove(_currentTween.get());
  _currentTween.reset();
  if (time > 0 && juggler) {
    _currentTween = make<Tween>(_content, time);
    _currentTween->animate("x", toX);
    _currentTween->animate("y", toY);
    juggler->add(_currentTween);
  } else {
    _content->setPosition(toX, toY);
  }
  // The knobs are placed from _scrollX and _scrollY, not from toX and toY, and do not wait for the
  // tween. Callers therefore set the targets before calling.
  moveScrollKnob();
}

// Turns a target into the position to show. Inside the range they are equal; past an end only the
// excess goes through the cushion. With a range of 600, a target of -650 has an excess of 50 and
// shows at about -631.6.
double ScrollField::shownPosition(double target, double range) const {
  if (target > 0) return overMaxCusion(target);
  if (target < -range) return -range - overMaxCusion(-range - target);
  return target;
}

double ScrollField::targetShownAt(double position, double range) const {
  // The cushion's inverse, so that a content caught past an end stays exactly where it is.
  auto uncushion = [](double shown) {
    // A shown excess of 31.6 gives back about 50. The lower bound keeps the logarithm's argument
    // positive if the shown excess ever reaches the limit.
    return -kCushionLimit * std::log(std::max(1e-9, 1 - shown / kCushionLimit));
  };
  if (position > 0) return uncushion(position);
  if (position < -range) return -range - uncushion(-range - position);
  return position;
}

// --- Touches ----------------------------------------------------------------------------------

void ScrollField::cancelTouchesForContents() {
  // A cancel may change the list (a cancelled object removing itself): walk a copy.
  auto targets = cancelTargetOnScroll;
  // The targets are held weakly, so one that no longer exists is skipped.
  for (auto& weak : targets)
    if (auto t = weak.lock()) t->cancel();
}

void ScrollField::addCancelTargetOnScroll(const std::shared_ptr<ICancelable>& target) {
  if (disposed_ || !target) return;
  // Duplicates are kept: a target added twice is cancelled twice, and one removal drops both
  // entries.
  cancelTargetOnScroll.push_back(target);
}

void ScrollField::removeCancelTargetOnScroll(const ICancelable* target) {
  if (disposed_) return;
  std::erase_if(cancelTargetOnScroll, [target](const std::weak_ptr<ICancelable>& w) {
    auto t = w.lock();
    // Entries whose target is already gone are swept out along with the one asked for.
    return !t || t.get() == target;
  });
}

void ScrollField::onTouch(Event& e) {
  if (_isScrollLock) return;
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te) return;
  for (const auto& touch : te->getTouches(_content.get())) {
    const std::string& phase = touch->phase();
    // A touch that has just begun has no earlier event of its own to move from.
    bool began = phase == TouchPhase::BEGAN;
    double dx = began ? 0 : touch->globalX() - touch->previousGlobalX();
    double dy = began ? 0 : touch->globalY() - touch->previousGlobalY();
    if (began) {
      // The content may still be moving in a tween when it is caught, so the drag starts from
      // where it is shown and not from where it was heading.
      if (_scrollRangeX > 0) _scrollX = targetShownAt(_content->x(), _scrollRangeX);
      if (_scrollRangeY > 0) _scrollY = targetShownAt(_content->y(), _scrollRangeY);
      _scrollStarted = false;
      _scrollStartMovedX = _scrollStartMovedY = 0;
    }
    if (phase == TouchPhase::BEGAN || phase == TouchPhase::MOVED) {
      // Until scrolling starts, movement is only summed and the target stays put, so the small
      // jitter of a tap neither scrolls nor cancels a press. The movement that crosses the
      // threshold starts the scroll without being added to that axis's target. _scrollStarted is
      // shared, so once one axis starts, the other follows without a threshold of its own.
      auto axis = [this](double d, double range, double& sum, double& target) {
        if (range <= 0) return;
        if (!_scrollStarted) {
          sum += d;
          if (std::abs(sum) >= SCROLL_START_THRESHOLD) {
            _scrollStarted = true;
            cancelTouchesForContents();
          }
        } else {
          target += d;
        }
      };
      axis(dx, _scrollRangeX, _scrollStartMovedX, _scrollX);
      axis(dy, _scrollRangeY, _scrollStartMovedY, _scrollY);
      scrollTo(shownPosition(_scrollX, _scrollRangeX), shownPosition(_scrollY, _scrollRangeY),
               TRANSITION_SCROLL_MOVED);
      if (_isAutoHideBar && scrollKnobVertical) setKnobAlpha(kAutoHideShown);
    } else if (phase == TouchPhase::STATIONARY) {
      // A finger resting on the content keeps renewing the alpha, so the knobs do not fade while
      // it is held.
      if (_isAutoHideBar && scrollKnobVertical) setKnobAlpha(kAutoHideShown);
    } else if (phase == TouchPhase::ENDED) {
      // The clamp brings content pulled past an end back: with a range of 600, a target of 80
      // becomes 0 and -650 becomes -600, and the adjusting tween slides it there.
      _scrollX = clampTarget(_scrollX + dx, _scrollRangeX);
      _scrollY = clampTarget(_scrollY + dy, _scrollRangeY);
      scrollTo(_scrollX, _scrollY, TRANSITION_SCROLL_ADJUST);
      _scrollStarted = false;
    }
  }
}

void ScrollField::onTouchKnobVertical(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || !scrollKnobVertical) return;
  for (const auto& touch : te->getTouches(scrollKnobVertical.get(), TouchPhase::MOVED)) {
    double dy = touch->globalY() - touch->previousGlobalY();
    // Reverses the placing in moveScrollKnob. With a frame of 300 and contents of 900, a knob at
    // 40 dragged by 10 gives a target of -150. scrollTo then puts the knob at 50, so the next
    // event's y() already includes this movement.
    _scrollY = clampTarget(-(scrollKnobVertical->y() + dy) * _contentsHeight / _frameHeight, _scrollRangeY);
    scrollTo(_scrollX, _scrollY, TRANSITION_SCROLL_MOVED);
  }
}

void ScrollField::onTouchKnobHorizontal(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || !scrollKnobHorizontal) return;
  for (const auto& touch : te->getTouches(scrollKnobHorizontal.get(), TouchPhase::MOVED)) {
    double dx = touch->globalX() - touch->previousGlobalX();
    // The same conversion along x; the vertical target is passed on unchanged.
    _scrollX = clampTarget(-(scrollKnobHorizontal->x() + dx) * _contentsWidth / _frameWidth, _scrollRangeX);
    scrollTo(_scrollX, _scrollY, TRANSITION_SCROLL_MOVED);
  }
}

// --- Wheel and frames -------------------------------------------------------------------------

void ScrollField::onAddedToStage(Event&) {
  Stage* s = stage();
  // A live wheelSource_ means the listener is already in place, so the direct call from init and a
  // later event do not subscribe twice.
  if (!s || wheelSource_.lock()) return;
  wheel_ = s->addEventListener(MouseWheelEvent::MOUSE_WHEEL, [this](Event& e) { onMouseWheel(e); });
  // The stage is remembered weakly: the field does not keep it alive, yet can still unsubscribe
  // from the same stage later without asking stage() again.
  wheelSource_ = s->self();
}

void ScrollField::onRemovedFromStage(Event&) {
  if (auto s = wheelSource_.lock()) s->removeEventListener(MouseWheelEvent::MOUSE_WHEEL, wheel_);
  wheelSource_.reset();
}

bool ScrollField::hitsField(const Point& local) const {
  // The knobs and tracks lie outside the frame, so they are tested separately below; the wheel
  // works over them too.
  if (Rectangle{0, 0, _frameWidth, _frameHeight}.contains(local)) return true;
  for (const ScrollBar* bar : {static_cast<const ScrollBar*>(scrollKnobVertical.get()),
                               static_cast<const ScrollBar*>(scrollKnobVerticalBackground.get()),
                               static_cast<const ScrollBar*>(scrollKnobHorizontal.get()),
                               static_cast<const ScrollBar*>(scrollKnobHorizontalBackground.get())})
    if (bar && bar->getBounds(this).contains(local)) return true;
  return false;
}

void ScrollField::onMouseWheel(Event& e) {
  if (_isScrollLock) return;
  auto* we = dynamic_cast<MouseWheelEvent*>(&e);
  if (!we || !visible()) return;
  Point local = globalToLocal({we->stageX(), we->stageY()});
  // The listener is on the stage and hears the wheel wherever the pointer is, so each field has to
  // check that the pointer is over it.
  if (!hitsField(local)) return;
  cancelTouchesForContents();
  // The wheel moves the vertical target only, and the clamp stops it at the ends without the
  // cushion a drag gets.
  _scrollY = clampTarget(_scrollY + we->delta() * SCROLL_PER_MOUSEWHEEL_DELTA, _scrollRangeY);
  scrollTo(_scrollX, _scrollY, TRANSITION_SCROLL_ADJUST);
  if (_isAutoHideBar && scrollKnobVertical) setKnobAlpha(kAutoHideShown);
}

void ScrollField::onEnterFrame(Event&) {
  double next = (scrollKnobVertical && _knobAlpha > 0) ? _knobAlpha - kAutoHideStep : 0;
  // The lower bound keeps the last step from taking the alpha below 0.
  setKnobAlpha(std::max(next, 0.0));
}

// --- Rounded corners --------------------------------------------------------------------------

TexturePtr ScrollField::roundRectTexture() {
  static TexturePtr corner;
  // Shared by all fields and looked up again on each call until found, so a picture loaded later
  // still reaches fields that build their corners after that.
  if (!corner) corner = ChromeArt::find(ROUNDED_CORNER_TEXTURE);
  return corner;
}

void ScrollField::setRoundRect(std::uint32_t color) {
  _roundRect = true;
  _roundRectOuterColor = color & 0xFFFFFF;
  resetRoundRect();
}

void ScrollField::unsetRoundRect() {
  _roundRect = false;
  resetRoundRect();
}

void ScrollField::resetRoundRect() {
  if (!_roundRect) {
    if (_foreground) _foreground->removeFromParent(true);
    _foreground.reset();
    _roundRectImages.clear();
    return;
  }
  if (!_foreground) {
    _foreground = make<Sprite>();
    // The corners are children of the content, so they scroll with it and mark the corners of the
    // contents, not of the frame.
    _content->addChild(_foreground);
    // Without the corner picture the corners stay square.
    if (auto tex = roundRectTexture()) {
      // One picture mirrored four ways, in the order top-left, top-right, bottom-left,
      // bottom-right. replaceRoundRect relies on this order.
      const double scales[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
      for (const auto& s : scales) {
        auto img = make<Image>(tex);
        // With the pivot 2 in from the picture's corner, each image reaches 2 beyond the contents'
        // edges, and mirroring keeps that overlap on the outer side.
        img->setPivot(2, 2);
        img->setScaleX(s[0]);
        img->setScaleY(s[1]);
        _foreground->addChild(img);
        _roundRectImages.push_back(img);
      }
      replaceRoundRect();
    }
  }
  // The four images are coloured together, so checking the first is enough.
  if (!_roundRectImages.empty() && _roundRectImages[0]->color() != _roundRectOuterColor)
    for (auto& img : _roundRectImages) img->setColor(_roundRectOuterColor);
}

void ScrollField::replaceRoundRect() {
  // The list is empty when rounding is off or no corner picture was found, and then there is
  // nothing to place.
  if (_roundRectImages.size() != 4) return;
  _roundRectImages[0]->setPosition(0, 0);
  _roundRectImages[1]->setPosition(_contentsWidth, 0);
  _roundRectImages[2]->setPosition(0, _contentsHeight);
  _roundRectImages[3]->setPosition(_contentsWidth, _contentsHeight);
}

// --- Disposal ---------------------------------------------------------------------------------

void ScrollField::dispose() {
  if (disposed_) return;
  // From here on, adding or removing cancel targets does nothing, so a target may still call in
  // after disposal.
  disposed_ = true;
  if (scrollKnobVertical) scrollKnobVertical->removeEventListener(TouchEvent::TOUCH, knobVTouch_);
  if (scrollKnobHorizontal) scrollKnobHorizontal->removeEventListener(TouchEvent::TOUCH, knobHTouch_);
  if (auto s = wheelSource_.lock()) s->removeEventListener(MouseWheelEvent::MOUSE_WHEEL, wheel_);
  wheelSource_.reset();
  removeEventListener("addedToStage", added_);
  removeEventListener("removedFromStage", removed_);
  if (frame_) removeEventListener("enterFrame", frame_);
  if (_content) _content->removeEventListener(TouchEvent::TOUCH, contentTouch_);
  // The juggler can outlive the field, so the tween must leave it or it would go on moving
  // disposed content.
  if (_currentTween)
    if (Juggler* j = animationJuggler()) j->remove(_currentTween.get());
  _currentTween.reset();
  cancelTargetOnScroll.clear();
  // The base comes last, because the steps above still use the knobs and _content.
  Sprite::dispose();
}

}  // namespace lexoria
