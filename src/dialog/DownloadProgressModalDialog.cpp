/*
 * Shows a waiting text and a growing meter over a full-screen background that lives outside the
 * dialog's own contents. create builds the object and then runs install, which adds the background
 * to the popup layer, has a StageCarpenter place the texts and the meter, and registers the
 * callbacks. Those fade the background in at the start and out at the dismissal, and remove it
 * once the dialog has gone.
 */
#include "dialog/DownloadProgressModalDialog.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/AssetLookup.h"
#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

namespace {

// The pivots are centred, so x and y give the middle of the text and not its corner.
Value text(const char* content, double size, double x, double y) {
  return Value{{"text", content}, {"maxWidth", 876}, {"fontSize", size}, {"color", 0x686868},
               {"x", x},          {"y", y},          {"pivotX", "center"}, {"pivotY", "center"}};
}

}  // namespace

// Use this and not the constructor: without install there is no background, meter or callback, and
// setProgress would merely store its value.
std::shared_ptr<DownloadProgressModalDialog> DownloadProgressModalDialog::create(const Value& options) {
  auto d = std::make_shared<DownloadProgressModalDialog>(options);
  d->install();
  return d;
}

DownloadProgressModalDialog::DownloadProgressModalDialog(const Value& options)
    : ModalDialog(Value::object({{"width", 876}, {"height", 467}}), options) {}

DownloadProgressModalDialog::~DownloadProgressModalDialog() = default;

void DownloadProgressModalDialog::install() {
  background_ = make<TiledImage>(AssetLookup::getTexture(BACKGROUND_TEXTURE), 1);
  background_->setTouchable(false);
  // This size is used only when there is no application view to ask.
  double w = 2208, h = 1242;
  if (const auto& view = ApplicationView::view()) {
    w = view->fullWidth();
    h = view->fullHeight();
  }
  background_->setSize(w, h);
  // Starts invisible, as the start callback fades it in.
  background_->setAlpha(0);
  // On the popup layer before the dialog starts, so the dialog's veil lies above it.
  if (auto layer = StoryBoard::getPopupLayer())
    layer->addChild(background_);
  else if (Engine* engine = Engine::current())
    engine->stage().addChild(background_);
  Value plans = Value::array(
      {text("こうしんちゅうです。 ", 35, 32, -131.5),
       text("上のバーが全て赤くなるまで、このまましばらくお待ちください。", 25, 10, 145.75),
       Value{{"name", METER_BG_TEXTURE}, {"x", -389.5}, {"y", -34}},
       Value{{"id", "meter"},
             {"creator", Value::function([this](const std::vector<Value>&) {
                // Kept when the carpenter calls the creator, since setProgress changes its width
                // later. The plan starts it at width 0, and its x is the left edge, so it grows to
                // the right.
                meter_ = make<TiledImage>(AssetLookup::getTexture(METER_TEXTURE), 1);
                return Value::reference(meter_);
              })},
             {"start", Value{{"x", -377}, {"y", -24}, {"width", 0}, {"height", 75}}}}});
  carpenter_ = std::make_unique<StageCarpenter>(plans);
  carpenter_->create(contents());
  carpenter_->start();

  // The fades reach the background only while it is there: it goes when the dialog has gone.
  std::weak_ptr<TiledImage> bg = background_;
  // Each fade takes half a second and is skipped when the background or the engine is gone.
  auto fade = [bg](double alpha) {
    auto b = bg.lock();
    Engine* engine = Engine::current();
    if (!b || !engine) return;
    engine->juggler().tween(b, 0.5, Value{{"alpha", alpha}});
  };
  setOnStart([fade] {
    fade(1);
    return Value(true);
  });
  setOnDismiss([fade] {
    fade(0);
    return Value(true);
  });
  setOnDismissed(bind(&DownloadProgressModalDialog::removeBackground));
}

// The background is not a child of the dialog, so it has to be removed here. Its tweens are
// dropped first, so a fade still running does not go on changing a disposed image. Clearing the
// pointer makes a second call do nothing.
void DownloadProgressModalDialog::removeBackground() {
  if (!background_) return;
  if (Engine* engine = Engine::current()) engine->juggler().removeTweens(background_.get());
  background_->removeFromParent(true);
  background_.reset();
}

// A value of 0.5 gives a width of 375. The value is stored as given, even when there is no meter.
void DownloadProgressModalDialog::setProgress(double value) {
  progress_ = value;
  if (meter_) meter_->setWidth(value * BAR_MAX);
}

}  // namespace lexoria
