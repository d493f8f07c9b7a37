/*
 * Builds a praise picture that stays hidden until the modal layer has started, then grows and
 * fades in. Pushing the close button runs the caller's hook, shrinks the picture, disposes it and
 * dismisses the layer. From start to dismissal the dialog owns itself, so the caller may drop its
 * pointer.
 */
#include "home/message/HomehageDialog.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

namespace {

// Held weakly, so remembering the last dialog does not prolong its life.
std::weak_ptr<HomehageDialog>& lastMadeRef() {
  static std::weak_ptr<HomehageDialog> last;
  return last;
}

// The picture's centre; on the picture, the level name's box; the close button's centre in the view.
constexpr struct {
  Placement picture{1106, 622, Anchor::Centre};
  Placement levelName{660, 266.5, Anchor::Left, Box{750, 90}};  // in the view
  double levelNameSize = 35;
  Placement close{2039.5, 65.5, Anchor::Centre};
  double fadeSeconds = 0.25;
} AT;

// Scale and alpha run together to the same value. Without an engine the end state is set at once
// and `done` runs before this returns, so callers must not count on a delay.
void tweenTo(const std::shared_ptr<Sprite>& target, double value, std::function<void()> done) {
  auto* engine = Engine::current();
  if (!engine) {
    target->setScale(value);
    target->setAlpha(value);
    if (done) done();
    return;
  }
  auto t = engine->juggler().tween(target, AT.fadeSeconds, Value::object({{"scaleX", value}, {"scaleY", value}, {"alpha", value}}));
  if (done) t->setOnComplete(std::move(done));
}

}  // namespace

HomehageDialog::HomehageDialog() : ModalLayer(Value::object({{"color", 0}, {"alpha", 0.7}, {"time", 0.25}})) {}

HomehageDialog::~HomehageDialog() = default;

std::shared_ptr<HomehageDialog> HomehageDialog::lastMade() { return lastMadeRef().lock(); }

std::shared_ptr<HomehageDialog> HomehageDialog::create(const std::string& textureName, const std::string& levelName,
                                                       const std::string& group) {
  auto d = std::make_shared<HomehageDialog>();
  d->build(textureName, levelName, group);
  lastMadeRef() = d;
  return d;
}

void HomehageDialog::build(const std::string& textureName, const std::string& levelName, const std::string& group) {
  homehage_ = make<Sprite>();
  homehage_->setPosition(AT.picture.x, AT.picture.y);
  homehage_->setTouchable(false);
  try {
    auto picture = SpriteManager::getImage(textureName, "", group);
    Util::setPivot(*picture, "center", "center");
    homehage_->addChild(picture);
  } catch (const std::exception& e) {
    // A missing picture is only traced; the level name and the close button are still built, so
    // the dialog can be closed.
    trace(std::string("[HomehageDialog] ") + e.what());
  }
  levelField_ = UIFactory::label(
      levelName, {.size = AT.levelNameSize, .color = 0x000000, .bold = true, .hAlign = "left", .vAlign = "center"},
      *AT.levelName.box, Fit::Clip);
  // The name is a child of the picture sprite, whose origin is the picture's centre, so the view
  // position is made relative: 660 - 1106 = -446 and 266.5 - 622 = -355.5. It therefore scales and
  // fades with the picture.
  place(*levelField_, {AT.levelName.x - AT.picture.x, AT.levelName.y - AT.picture.y, AT.levelName.anchor});
  homehage_->addChild(levelField_);
  homehage_->setScale(0);
  homehage_->setAlpha(0);
  contents()->addChild(homehage_);

  closeButton_ = UIFactory::newButton(nullptr, "", CLOSE_TEXTURE, "", bind(&HomehageDialog::closePushed));
  Util::setPivot(*closeButton_, "center", "center");
  closeButton_->setPosition(AT.close.x, AT.close.y);
  contents()->addChild(closeButton_);

  setOnStarted(bind(&HomehageDialog::opened));
}

void HomehageDialog::opened() {
  tweenTo(homehage_, 1, nullptr);
  // The button is activated only here, once the layer has started.
  closeButton_->activate();
}

void HomehageDialog::start() {
  if (isStarted() || isDismissing() || isDismissed()) return;
  // This is a deliberate cycle; the dismissal handler breaks it.
  keepAlive_ = shared_from_this();
  setOnDismissed([this] {
    onClosePushed_ = nullptr;
    // Reset comes last because it may release the last owner; no member may be touched after it.
    keepAlive_.reset();
  });
  ModalLayer::start();
}

void HomehageDialog::closePushed() {
  // The hook runs before the fade, with the layer still open. A caller that needs the picture gone
  // must wait for the dismissal itself, as MessageNoticeEvent does.
  if (onClosePushed_) onClosePushed_();
  closeButton_->deactivate();
  // The fade holds the dialog: its end disposes the picture and dismisses even if nothing else holds it.
  tweenTo(homehage_, 0, [keep = shared_from_this(), this] { fadedOut(); });
}

void HomehageDialog::fadedOut() {
  Util::disposeObject(std::static_pointer_cast<DisplayObject>(homehage_));
  dismiss();
}

}  // namespace lexoria
