/*
 * Runs a modal layer once through its life: start() counts it and fades the background in,
 * opened() enables touches, and dismiss() fades it out, detaches the contents and lowers the
 * count. The static count, layer list and wait queue are shared by all layers. They decide which
 * background is dark and when waiting callbacks may run. The fades capture a shared pointer to
 * their layer, so it lives until they end even if its owner lets go.
 */
#include "WyPlatform/modal/ModalLayer.h"

#include <algorithm>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/flow/GlobalFade.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

int ModalLayer::modalCount_ = 0;
std::deque<ModalLayer::WaitCallback> ModalLayer::waitQueue_;
std::vector<std::weak_ptr<ModalLayer>> ModalLayer::countedLayers_;

namespace {

bool vetoes(const ModalLayer::Hook& hook) {
  if (!hook) return false;
  Value r = hook();
  return r.isBool() && !r.asBool();
}

// A new fade replaces one still running on the background.
void fade(const std::shared_ptr<DisplayObject>& target, double time, double alpha, std::function<void()> done) {
  if (auto* engine = Engine::current()) engine->juggler().removeTweens(target.get());
  fadeOnGlobalJuggler(target, time, alpha, std::move(done));
}

}  // namespace

ModalLayer::ModalLayer(const Value& options) {
  _options = Value::object();
  Util::extend(_options, Value::object({{"color", 0}, {"alpha", 0.5}, {"time", 0.25}, {"dismissOnTouch", false}}),
               options);

  if (auto p = _options["parent"].refAs<DisplayObjectContainer>()) {
    // Held weakly, so the layer does not keep its container alive; if that has gone by start(),
    // the contents are not attached.
    _parent = p;
  } else if (auto popup = StoryBoard::getPopupLayer()) {
    _parent = popup;
  } else if (auto* engine = Engine::current()) {
    _parent = engine->stagePtr();
  }

  // Without an application view (before start-up fits the screen) the logical stage is the view.
  const auto& view = ApplicationView::view();
  contents_ = make<Sprite>();
  _background = make<Quad>(view ? view->fullWidth() : ApplicationView::kLogicalWidth,
                           view ? view->fullHeight() : ApplicationView::kLogicalHeight,
                           colorFromNumber(_options["color"].toNumber()));
  if (view) _background->setPosition(view->fullLeft(), view->fullTop());
  _background->setAlpha(0);
  contents_->addChild(_background);
  Quad* bg = _background.get();
  _background->addEventListener(TouchEvent::TOUCH, [this, bg](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    // Only touches on the background itself; the layer's own content handles its own.
    if (!te || !te->interactsWith(bg)) return;
    e.stopPropagation();
    handleTouch(*te);
  });
}

ModalLayer::~ModalLayer() {
  // The touch listener captures a raw this, and the display tree may keep the background longer
  // than the layer lives.
  if (_background) _background->removeEventListeners();
}

void ModalLayer::start() {
  if (started_ || dismissing_ || dismissed_) return;
  if (vetoes(onStart_)) return;
  started_ = true;
  counted_ = true;
  ++modalCount_;
  if (auto parent = _parent.lock()) parent->addChild(contents_);
  // Only one veil darkens the view; one that is already fading out no longer does.
  bool darkened = std::any_of(countedLayers_.begin(), countedLayers_.end(), [](const auto& w) {
    auto l = w.lock();
    return l && l->dark_ && !l->dismissing_;
  });
  countedLayers_.push_back(weak_from_this());
  // If A is open and dark at alpha 0.5, a second layer B fades only to 0.01, so the two do not add
  // up. When A is dismissed, passDarkness() brings B to its own alpha.
  dark_ = !darkened;
  auto self = shared_from_this();
  fade(_background, _options["time"].toNumber(), dark_ ? _options["alpha"].toNumber() : 0.01,
       [self] { self->opened(); });
}

void ModalLayer::opened() {
  if (dismissing_ || dismissed_) return;
  touchEnabled_ = true;
  if (auto cb = onStarted_) cb();
}

void ModalLayer::passDarkness() {
  if (!dark_) return;
  dark_ = false;
  for (const auto& w : countedLayers_) {
    auto heir = w.lock();
    if (!heir || heir.get() == this || heir->dismissing_ || heir->dismissed_) continue;
    // The view stays dimmed under the layers still open instead of showing through them.
    heir->dark_ = true;
    // This fade replaces the one that would have ended in opened(), so for a layer still fading in
    // it has to make that call itself. For one already open, a second call would repeat
    // onStarted_.
    bool opening = !heir->touchEnabled_;
    fade(heir->_background, heir->_options["time"].toNumber(), heir->_options["alpha"].toNumber(), [heir, opening] {
      if (opening) heir->opened();
    });
    return;
  }
}

void ModalLayer::dismiss() {
  if (dismissing_ || dismissed_) return;
  if (vetoes(onDismiss_)) return;
  dismissing_ = true;
  // Touches on the background are still swallowed during the fade-out, but handleTouch() no longer
  // reacts to them.
  touchEnabled_ = false;
  passDarkness();
  auto self = shared_from_this();
  fade(_background, _options["time"].toNumber(), 0, [self] {
    self->dismissing_ = false;
    self->dismissed_ = true;
    self->contents_->removeFromParent(true);
    // Runs while this layer is still counted. If the callback starts another layer, the count goes
    // from 1 to 2 and back to 1, so waiters stay queued until that one closes too.
    if (auto cb = self->onDismissed_) cb();
    // A layer that was never started was never counted either.
    if (self->counted_) {
      self->counted_ = false;
      // The floor at 0 matters when forTest_reset() has cleared the count while a fade was still
      // running.
      modalCount_ = std::max(0, modalCount_ - 1);
      auto& layers = countedLayers_;
      layers.erase(std::remove_if(layers.begin(), layers.end(),
                                  [&](const auto& w) {
                                    auto l = w.lock();
                                    return !l || l == self;
                                  }),
                   layers.end());
    }
    releaseWaitQueue();
  });
}

void ModalLayer::handleTouch(TouchEvent& e) {
  if (!touchEnabled_) return;
  auto self = shared_from_this();  // a hook may drop the owner's reference
  if (auto hook = onTouch_) {
    Value r = hook(e);
    // A hook that returns false also suppresses dismissOnTouch for this touch.
    if (r.isBool() && !r.asBool()) return;
  }
  if (_options["dismissOnTouch"].truthy() && e.getTouch(_background.get(), TouchPhase::ENDED)) dismiss();
}

void ModalLayer::waitModalLayerDismissed(const WaitCallback& callback) {
  if (!callback) return;
  waitQueue_.push_back(callback);
  // With no layer open the callback runs inside this call, after those queued earlier. The
  // overload below then returns its handle when the callback has already run.
  releaseWaitQueue();
}

ModalLayer::WaitCallback ModalLayer::waitModalLayerDismissed(std::function<void()> callback) {
  auto cb = std::make_shared<std::function<void()>>(std::move(callback));
  waitModalLayerDismissed(cb);
  return cb;
}

void ModalLayer::cancelWaitModalLayerDismissed(const WaitCallback& callback) {
  waitQueue_.erase(std::remove(waitQueue_.begin(), waitQueue_.end(), callback), waitQueue_.end());
}

void ModalLayer::cancelAllWaitModalLayerDismissed() { waitQueue_.clear(); }

void ModalLayer::releaseWaitQueue() {
  // The count is checked again before each callback, since one may start a new layer: if the first
  // of three does, the other two keep waiting. Taking the entry off first keeps a nested release
  // from running it twice.
  while (modalCount_ == 0 && !waitQueue_.empty()) {
    WaitCallback cb = waitQueue_.front();
    waitQueue_.pop_front();
    if (cb && *cb) (*cb)();
  }
}

void ModalLayer::forTest_reset() {
  modalCount_ = 0;
  countedLayers_.clear();
  waitQueue_.clear();
}

}  // namespace lexoria
