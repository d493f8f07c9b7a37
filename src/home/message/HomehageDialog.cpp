#include "home/message/HomehageDialog.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

namespace {

std::weak_ptr<HomehageDialog>& lastMadeRef() {
  static std::weak_ptr<HomehageDialog> last;
  return last;
}

void tweenTo(const std::shared_ptr<Sprite>& target, double value, std::function<void()> done) {
  auto* engine = Engine::current();
  if (!engine) {
    target->setScale(value);
    target->setAlpha(value);
    if (done) done();
    return;
  }
  auto t = engine->juggler().tween(target, 0.25, Value::object({{"scaleX", value}, {"scaleY", value}, {"alpha", value}}));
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
  homehage_->setPosition(CENTER_X, CENTER_Y);
  homehage_->setTouchable(false);
  try {
    auto picture = SpriteManager::getImage(textureName, "", group);
    Util::setPivot(*picture, "center", "center");
    homehage_->addChild(picture);
  } catch (const std::exception& e) {
    trace(std::string("[HomehageDialog] ") + e.what());
  }
  levelField_ = TypeWriter::textField(levelName, TypeWriter::STYLE_BASE,
                                      Value::object({{"size", 35},
                                                     {"bold", true},
                                                     {"color", 0x000000},
                                                     {"hAlign", "left"},
                                                     {"vAlign", "center"},
                                                     {"autoSize", "none"}}),
                                      750, 90);
  levelField_->setWidth(750);
  levelField_->setHeight(90);
  levelField_->setPosition(660 - CENTER_X, 266.5 - 45 - CENTER_Y);
  homehage_->addChild(levelField_);
  homehage_->setScale(0);
  homehage_->setAlpha(0);
  contents()->addChild(homehage_);

  std::weak_ptr<HomehageDialog> weak = std::static_pointer_cast<HomehageDialog>(shared_from_this());
  closeButton_ = UIFactory::newButton(nullptr, "", CLOSE_TEXTURE, "", [weak] {
    if (auto s = weak.lock()) s->closePushed();
  });
  Util::setPivot(*closeButton_, "center", "center");
  closeButton_->setPosition(2039.5, 65.5);
  contents()->addChild(closeButton_);

  setOnStarted([weak] {
    auto s = weak.lock();
    if (!s) return;
    tweenTo(s->homehage_, 1, nullptr);
    s->closeButton_->activate();
  });
}

void HomehageDialog::start() {
  if (isStarted() || isDismissing() || isDismissed()) return;
  keepAlive_ = std::static_pointer_cast<HomehageDialog>(shared_from_this());
  setOnDismissed([this] {
    onClosePushed_ = nullptr;
    keepAlive_.reset();
  });
  ModalLayer::start();
}

void HomehageDialog::closePushed() {
  if (onClosePushed_) onClosePushed_();
  closeButton_->deactivate();
  auto self = std::static_pointer_cast<HomehageDialog>(shared_from_this());
  tweenTo(homehage_, 0, [self] {
    Util::disposeObject(std::static_pointer_cast<DisplayObject>(self->homehage_));
    self->dismiss();
  });
}

}  // namespace lexoria
