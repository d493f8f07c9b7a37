#include "lesson/doneAnimation/AnswerEffect.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/AssetLookup.h"
#include "lesson/doneAnimation/EffectView.h"

namespace lexoria {

using namespace platform;

namespace {
Value answerOptions(const Value& given) {
  Value o = Value::object();
  Util::extend(o, Value::object({{"color", 0xFFFFFF}, {"alpha", 0.5}, {"time", 0.25}}), given);
  return o;
}
}  // namespace

AnswerEffect::AnswerEffect(std::shared_ptr<Juggler> juggler, bool correct, const Value& options)
    : ModalLayer(answerOptions(options)), juggler_(effectView::juggler(juggler)), correct_(correct) {
  ModalLayer::setOnStarted([this] {
    showMark();
    if (userStarted_) userStarted_();
  });
}

void AnswerEffect::start() { ModalLayer::start(); }

void AnswerEffect::showMark() {
  mark_ = AssetLookup::getImage(correct_ ? "mark_modal_correct" : "mark_modal_mistake");
  mark_->setPivot(mark_->width() / 2, mark_->height() / 2);
  mark_->setPosition(effectView::width() / 2, effectView::height() / 2);
  contents_->addChild(mark_);
  // The scheduler is held weakly: its waits hold the effect, so a strong hold back would keep
  // both alive once the scene that owns the scheduler is gone.
  auto juggler = juggler_.lock();
  if (!juggler) return;
  // The effect keeps itself until it has closed; the scene may drop it after start.
  auto self = shared_from_this();
  std::weak_ptr<Image> mark = mark_;
  juggler->delayedCall(
      [mark] {
        if (auto m = mark.lock()) m->setVisible(false);
      },
      HIDE_MARK_TIME);
  juggler->delayedCall(
      [self] { self->dismiss(); },
      DISMISS_TIME);
}

}  // namespace lexoria
