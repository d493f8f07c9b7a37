#pragma once
// The dimming layer under every dialog and full-screen effect: a full-view rectangle that fades
// in, swallows touches to everything below, carries the layer's own content and fades out again.
// Open layers are counted application-wide; waitModalLayerDismissed runs callbacks once none is.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ModalLayer : public std::enable_shared_from_this<ModalLayer> {
public:
  // Veto hooks veto only by returning the boolean false. The layer runs the hooks stored by its
  // own setters (ModalLayer::setOnStart...), so a subclass may give the public names its own
  // meaning and still drive the layer through the qualified setters.
  using Hook = std::function<platform::Value()>;
  using Notify = std::function<void()>;
  using TouchHook = std::function<platform::Value(platform::TouchEvent&)>;
  // Held by identity so that a queued callback can be cancelled.
  using WaitCallback = std::shared_ptr<std::function<void()>>;

  // Options: color (0), alpha (0.5), time (0.25 s), dismissOnTouch (false), parent (a reference
  // to a container; the scene stack's popup layer by default). Layers live in shared pointers.
  explicit ModalLayer(const platform::Value& options = platform::Value());
  virtual ~ModalLayer();
  ModalLayer(const ModalLayer&) = delete;
  ModalLayer& operator=(const ModalLayer&) = delete;

  virtual void start();
  virtual void dismiss();

  virtual Hook onStart() const { return onStart_; }
  virtual void setOnStart(Hook h) { onStart_ = std::move(h); }
  virtual Notify onStarted() const { return onStarted_; }
  virtual void setOnStarted(Notify h) { onStarted_ = std::move(h); }
  virtual Hook onDismiss() const { return onDismiss_; }
  virtual void setOnDismiss(Hook h) { onDismiss_ = std::move(h); }
  virtual Notify onDismissed() const { return onDismissed_; }
  virtual void setOnDismissed(Notify h) { onDismissed_ = std::move(h); }
  virtual TouchHook onTouch() const { return onTouch_; }
  virtual void setOnTouch(TouchHook h) { onTouch_ = std::move(h); }
  virtual std::shared_ptr<platform::Sprite> contents() const { return contents_; }

  bool isStarted() const { return started_; }
  bool isDismissing() const { return dismissing_; }
  bool isDismissed() const { return dismissed_; }

  static int modalCount() { return modalCount_; }
  static void waitModalLayerDismissed(const WaitCallback& callback);
  static WaitCallback waitModalLayerDismissed(std::function<void()> callback);
  static void cancelWaitModalLayerDismissed(const WaitCallback& callback);
  static void cancelAllWaitModalLayerDismissed();
  // Forgets every count and wait (tests).
  static void forTest_reset();

protected:
  static void releaseWaitQueue();
  void handleTouch(platform::TouchEvent& e);

  static int modalCount_;
  static std::deque<WaitCallback> waitQueue_;
  // The counted layers in start order.
  static std::vector<std::weak_ptr<ModalLayer>> countedLayers_;

  std::shared_ptr<platform::Sprite> contents_;
  std::shared_ptr<platform::Quad> _background;
  std::weak_ptr<platform::DisplayObjectContainer> _parent;
  platform::Value _options;

private:
  void opened();
  // A dismissal of the veil that darkens the view hands the darkness to the oldest layer still open.
  void passDarkness();

  Hook onStart_, onDismiss_;
  Notify onStarted_, onDismissed_;
  TouchHook onTouch_;
  bool started_ = false;
  bool counted_ = false;
  bool touchEnabled_ = false;
  bool dismissing_ = false;
  bool dismissed_ = false;
  bool dark_ = false;
};

using ModalLayerPtr = std::shared_ptr<ModalLayer>;

}  // namespace lexoria
