#pragma once
// The scrolling container: a fixed frame clipping a larger content plane. The content follows a
// finger once a drag has passed SCROLL_START_THRESHOLD, stretches with a cushion of at most 50
// pixels past either end and eases back on release; the wheel scrolls vertically; knobs on
// tracks beside the frame show and set the position; a lock suspends content scrolling; cancel
// targets lose their press when a scroll begins.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "WyPlatform/button/ICancelable.h"
#include "control/ScrollBarHorizontal.h"
#include "control/ScrollBarVertical.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ScrollField : public platform::Sprite {
public:
  static constexpr double TRANSITION_SCROLL_MOVED = 0.04;
  static constexpr double TRANSITION_SCROLL_ADJUST = 0.2;
  static constexpr double SCROLL_PER_MOUSEWHEEL_DELTA = 12;
  static constexpr double SCROLL_START_THRESHOLD = 8;
  static constexpr const char* ROUNDED_CORNER_TEXTURE = "common_scrollfield_roundedcorner";

  // Fields are made through create(), which runs init() once constructed.
  template <class T = ScrollField, class... A>
  static std::shared_ptr<T> create(A&&... args) {
    auto f = platform::make<T>(std::forward<A>(args)...);
    f->init();
    return f;
  }

  // juggler: kept for the owner's use; the position animations run on the engine's global one so
  // that a field keeps answering while its scene's scheduler is paused.
  ScrollField(double width, double height, double contentsWidth, double contentsHeight,
              std::uint32_t bgColor = 0xffffff, double bgAlpha = 0, platform::JugglerPtr juggler = nullptr,
              bool isAutoHideBar = false);
  ~ScrollField() override;

  const std::shared_ptr<platform::Sprite>& content() const { return _content; }
  double contentsWidth() const { return _contentsWidth; }
  double contentsHeight() const { return _contentsHeight; }
  virtual void setContentsWidth(double w);
  virtual void setContentsHeight(double h);
  // The frame's size (width() and height() read it through the bounds).
  double frameWidth() const { return _frameWidth; }
  double frameHeight() const { return _frameHeight; }
  void setWidth(double w) override;
  void setHeight(double h) override;
  platform::Rectangle getBounds(const platform::DisplayObject* targetSpace) const override;

  // Positive offsets: the negated targets. Writing places the content at once, unclamped.
  double scrollX() const { return -_scrollX; }
  double scrollY() const { return -_scrollY; }
  virtual void setScrollX(double v);
  virtual void setScrollY(double v);
  double scrollXInRange(double v) const;
  double scrollYInRange(double v) const;
  double scrollRangeX() const { return _scrollRangeX; }
  double scrollRangeY() const { return _scrollRangeY; }
  bool scrollStarted() const { return _scrollStarted; }

  double knobMargin() const { return _knobMargin; }
  void setKnobMargin(double m);
  double knobSize() const { return _knobSize; }
  void setKnobSize(double s);
  std::uint32_t knobColor() const { return _knobColor; }
  void setKnobColor(std::uint32_t c);
  std::uint32_t knobBackgroundColor() const { return _knobBackgroundColor; }
  void setKnobBackgroundColor(std::uint32_t c);
  double knobAlpha() const { return _knobAlpha; }
  void setKnobAlpha(double a);

  bool isScrollLocked() const { return _isScrollLock; }
  void scrollLock() { _isScrollLock = true; }
  void scrollUnlock() { _isScrollLock = false; }

  void addCancelTargetOnScroll(const std::shared_ptr<ICancelable>& target);
  void removeCancelTargetOnScroll(const ICancelable* target);
  std::size_t cancelTargetCount() const { return cancelTargetOnScroll.size(); }

  void setRoundRect(std::uint32_t color);
  void unsetRoundRect();
  const std::shared_ptr<platform::Sprite>& foreground() const { return _foreground; }

  const std::shared_ptr<ScrollBarVertical>& verticalKnob() const { return scrollKnobVertical; }
  const std::shared_ptr<ScrollBarVertical>& verticalTrack() const { return scrollKnobVerticalBackground; }
  const std::shared_ptr<ScrollBarHorizontal>& horizontalKnob() const { return scrollKnobHorizontal; }
  const std::shared_ptr<ScrollBarHorizontal>& horizontalTrack() const { return scrollKnobHorizontalBackground; }
  const platform::JugglerPtr& juggler() const { return _juggler; }

  void dispose() override;

  // Constructs the display; create() calls it once.
  virtual void init();

protected:
  virtual void resetSizes();
  virtual void resetScrollKnob();
  virtual void moveScrollKnob();
  virtual void resizeScrollKnobBackground();
  virtual void scrollTo(double toX, double toY, double time);
  virtual void cancelTouchesForContents();
  virtual void onTouch(platform::Event& e);
  virtual void onEnterFrame(platform::Event& e);
  virtual void onTouchKnobVertical(platform::Event& e);
  virtual void onTouchKnobHorizontal(platform::Event& e);
  virtual void onAddedToStage(platform::Event& e);
  virtual void onRemovedFromStage(platform::Event& e);
  virtual void onMouseWheel(platform::Event& e);
  virtual void resetRoundRect();
  virtual void replaceRoundRect();

  // The field's own clipped content, knobs and tracks under a point of its space.
  bool hitsField(const platform::Point& local) const;
  // The shown position for a target: cushioned past either end.
  double shownPosition(double target, double range) const;
  double targetShownAt(double position, double range) const;
  void placeContentAtTarget() { scrollTo(_scrollX, _scrollY, 0); }

  double _frameWidth, _frameHeight;
  double _contentsWidth, _contentsHeight;
  double _scrollRangeX = 0, _scrollRangeY = 0;
  double _scrollX = 0, _scrollY = 0;
  bool _scrollStarted = false;
  double _scrollStartMovedX = 0, _scrollStartMovedY = 0;
  std::shared_ptr<platform::Sprite> _maskFrame, _content;
  std::shared_ptr<platform::Quad> _background;
  platform::TweenPtr _currentTween;
  platform::JugglerPtr _juggler;
  bool _isScrollLock = false;
  bool _isAutoHideBar;
  double _knobMargin = 56;
  double _knobSize = 33;
  std::uint32_t _knobColor = 0xfed350;
  double _knobAlpha = 1;
  std::uint32_t _knobBackgroundColor = 0xdcdcdc;
  std::shared_ptr<ScrollBarVertical> scrollKnobVertical, scrollKnobVerticalBackground;
  std::shared_ptr<ScrollBarHorizontal> scrollKnobHorizontal, scrollKnobHorizontalBackground;
  std::function<double(double)> overMaxCusion;
  bool _roundRect = false;
  std::uint32_t _roundRectOuterColor = 0xffffff;
  std::vector<platform::ImagePtr> _roundRectImages;
  std::shared_ptr<platform::Sprite> _foreground;
  std::vector<std::weak_ptr<ICancelable>> cancelTargetOnScroll;

private:
  static platform::TexturePtr roundRectTexture();
  platform::Juggler* animationJuggler() const;

  std::uint32_t bgColor_;
  double bgAlpha_;
  bool disposed_ = false;
  platform::Listener contentTouch_, knobVTouch_, knobHTouch_, added_, removed_, frame_, wheel_;
  std::weak_ptr<platform::DisplayObject> wheelSource_;
};

using ScrollFieldPtr = std::shared_ptr<ScrollField>;

}  // namespace lexoria
