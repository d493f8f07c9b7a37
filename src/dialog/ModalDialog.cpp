/*
 * Builds a dialog's panel from merged options and runs its opening and closing. The constructor
 * creates the panel, frame and optional close button but leaves the panel transparent; subclasses
 * then add their content through contents(). start() enters the dialog in a shared list of open
 * dialogs and fades it in. Closing goes through dismiss(), whose layer hooks ask the owner's hook,
 * fade the panel out and finally take the dialog off the list.
 */
#include "dialog/ModalDialog.h"

#include <algorithm>
#include <vector>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/Shape.h"
#include "platform/display/objects/Stage.h"
#include "platform/uikit/Scale9Image.h"

namespace lexoria {

using namespace platform;

namespace {

const Value& dialogDefaults() {
  static const Value d = Value::object({{"width", 1556},
                                        {"height", 827},
                                        {"x", 0},
                                        {"y", 17},
                                        {"setCloseButton", false},
                                        {"zoomScale", 1.05}});
  return d;
}

// Only a hook that returns the boolean false blocks the step. No hook, an empty value or a number
// such as 0 lets it go on.
bool vetoes(const ModalLayer::Hook& hook) {
  if (!hook) return false;
  Value r = hook();
  return r.isBool() && !r.asBool();
}

// Holds owning pointers, so an open dialog survives even if its creator drops its own.
std::vector<std::shared_ptr<ModalLayer>>& live() {
  static std::vector<std::shared_ptr<ModalLayer>> l;
  return l;
}

// Later arguments win: the base's width 1556 gives way to a subclass's, and that to the caller's.
// Merging into a fresh object leaves the shared defaults unchanged, and options that are not an
// object count as none.
Value merged(const Value& defaults, const Value& options) {
  Value out = Value::object();
  Util::extend(out, dialogDefaults(), defaults, options.isObject() ? options : Value::object());
  return out;
}

}  // namespace

ModalDialog::ModalDialog(const Value& options) : ModalDialog(Value::object(), options) {}

ModalDialog::ModalDialog(const Value& defaults, const Value& options) : ModalLayer(merged(defaults, options)) {
  // Set after the merge, so an alpha among the caller's options has no effect.
  _options.set("alpha", 0.7);
  build();
}

ModalDialog::~ModalDialog() = default;

DisplayObjectPtr ModalDialog::makeFrame(double width, double height) {
  // A failed texture lookup arrives as an exception; it is traced and the code goes on to draw the
  // frame instead, so a dialog can appear before its assets are loaded.
  try {
    auto tex = AssetLookup::getTexture(FRAME_TEXTURE);
    auto img = make<Scale9Image>(std::make_shared<Scale9Textures>(tex, Rectangle{32, 32, 192, 192}));
    img->setWidth(width);
    img->setHeight(height);
    return img;
  } catch (const std::exception&) {
    trace("[ModalDialog] " + std::string(FRAME_TEXTURE) + " is not loaded; drawing the frame");
  }
  auto shape = make<Shape>();
  // The shadow is drawn first, shifted by 4 and 8, so that the white panel covers all but its
  // edge.
  shape->beginFill(0x000000, 0.18);
  shape->drawRoundRect(4, 8, width, height, 44);
  shape->beginFill(0xFFFFFF, 1);
  shape->drawRoundRect(0, 0, width, height, 44);
  return shape;
}

void ModalDialog::build() {
  const auto& view = ApplicationView::view();
  // The panel is centred on the area the view really shows, or on the logical screen when there is
  // no view yet.
  double cx = view ? (view->fullLeft() + view->fullRight()) / 2 : ApplicationView::kLogicalWidth / 2.0;
  double cy = view ? (view->top() + view->bottom()) / 2 : ApplicationView::kLogicalHeight / 2.0;
  double w = _options["width"].toNumber(), h = _options["height"].toNumber();
  panel_ = make<Sprite>();
  panel_->setPosition(_options["x"].toNumber() + cx, _options["y"].toNumber() + cy);
  ModalLayer::contents()->addChild(panel_);

  frame_ = makeFrame(w + 13, h + 18);
  Util::setPivot(*frame_, "center", "center");
  frame_->setPosition(2.5, 5);
  panel_->addChild(frame_);

  if (_options["setCloseButton"].truthy()) {
    closeButton_ = UIFactory::newButton(nullptr, "", CLOSE_TEXTURE, "", [this] { pushClose(); });
    Util::setPivot(*closeButton_, "center", "center");
    // Inside the panel's top-right corner: above the panel it lay over the dimmed header's buttons.
    closeButton_->setPosition(w / 2 - 56, -h / 2 + 56);
    if (_options["setCloseButtonOptions"].isObject())
      UIFactory::place(closeButton_, nullptr, _options["setCloseButtonOptions"]);
    // Read after the placement options have been applied, so it gives the button's final lower
    // edge.
    _options.set("closeBtnBottom", closeButton_->y() + closeButton_->height() / 2);
    panel_->addChild(closeButton_);
  }

  // The closed state, from which start() animates to opacity 1 and scale 1.
  double zoom = _options["zoomScale"].toNumber();
  panel_->setAlpha(0);
  panel_->setScale(zoom);

  // The ModalLayer:: qualifier is essential: this class overrides the setters to store the owner's
  // hooks, so an unqualified call would fill the owner's slot and the layer would never run these
  // steps.
  ModalLayer::setOnStart([this]() -> Value {
    if (vetoes(ownOnStart_)) return Value(false);
    return Value();
  });
  ModalLayer::setOnStarted([this] {
    if (ownOnStarted_) ownOnStarted_();
    if (closeButton_) closeButton_->activate();
  });
  // The owner is asked first, so a veto leaves the panel as it was, with no fade begun.
  ModalLayer::setOnDismiss([this]() -> Value {
    if (vetoes(ownOnDismiss_)) return Value(false);
    if (closeButton_) closeButton_->deactivate();
    tweenPanel(0, _options["zoomScale"].toNumber(), nullptr);
    return Value();
  });
  ModalLayer::setOnDismissed([this] {
    // Erasing the list entry may release the last other owner; this pointer keeps the dialog alive
    // until the owner's hook has returned.
    auto self = shared_from_this();
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), self), l.end());
    if (ownOnDismissed_) ownOnDismissed_();
  });
}

std::size_t ModalDialog::openDialogCount() { return live().size(); }

void ModalDialog::forTest_reset() { live().clear(); }

// The layer may refuse to start, or may be started already. Comparing the state before and after
// ensures that a dialog is listed and faded in only when this call really opened it.
void ModalDialog::start() {
  bool wasStarted = isStarted();
  ModalLayer::start();
  if (!wasStarted && isStarted()) {
    live().push_back(shared_from_this());
    // Over whatever the dialog put on its panel since it was built.
    if (closeButton_ && closeButton_->parent() == panel_.get()) panel_->addChild(closeButton_);
    tweenPanel(1, 1, nullptr);
  }
}

// Without an engine the end state is applied at once and done runs immediately.
void ModalDialog::tweenPanel(double alpha, double scale, std::function<void()> done) {
  auto* engine = Engine::current();
  if (!engine) {
    panel_->setAlpha(alpha);
    panel_->setScale(scale);
    if (done) done();
    return;
  }
  // An opening fade may still be running when the dialog closes; left in place, it would compete
  // with the new tween for the same alpha and scale.
  engine->juggler().removeTweens(panel_.get());
  auto tween = engine->juggler().tween(panel_, _options["time"].toNumber(),
                                       Value::object({{"alpha", alpha}, {"scaleX", scale}, {"scaleY", scale}}));
  if (done) tween->setOnComplete(std::move(done));
}

// A veto from onClosePushed returns before anything changes, so the dialog stays open with its
// button still active.
void ModalDialog::pushClose() {
  if (vetoes(onClosePushed_)) return;
  if (closeButton_) closeButton_->deactivate();
  dismiss();
}

}  // namespace lexoria
