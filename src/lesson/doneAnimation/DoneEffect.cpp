/*
 * Plays a burst of tweens on the effect's juggler, which must not be null by then, and closes the
 * layer at the end. A button's bounds or a caller's point give the burst its centre, where the
 * icon and, if asked for, the stars start. When the icon's tween completes, the layer is dismissed
 * at once, or, with onStageChange set, after the white-out that hides the stage change.
 */
#include "lesson/doneAnimation/DoneEffect.h"

#include <cmath>

#include "WyPlatform/AssetLookup.h"
#include "content/sound/SoundManager.h"
#include "lesson/doneAnimation/EffectView.h"
#include "lesson/doneAnimation/Star.h"
#include "platform/core/Trace.h"
#include "platform/display/animation/Tween.h"

namespace lexoria {

using namespace platform;

DoneEffect::DoneEffect(std::shared_ptr<Juggler> j)
    : ModalLayer(Value::object({{"color", 0}, {"alpha", 0}, {"time", 0}})), juggler(effectView::juggler(j)) {}

void DoneEffect::doneAnimation(const DisplayObject& button) {
  auto b = button.getBounds(contents_.get());
  // A button at x 100, y 40 with height 80 in the layer's coordinates bursts at (160, 80).
  burst(b.x + BURST_OFFSET_X, b.y + b.height / 2, AssetLookup::getImage("done01_icon"), true);
}

// The effect is held by no one but its own steps while it plays: each keeps it until it closes.
void DoneEffect::burst(double x, double y, const std::shared_ptr<Image>& icon, bool stars) {
  icon->setPivot(icon->width() / icon->scaleX() / 2, icon->height() / icon->scaleY() / 2);
  icon->setScale(1);
  icon->setAlpha(1);
  icon->setPosition(x, y);
  contents_->addChild(icon);
  if (stars)
    for (int i = 0; i < MAX_STAR_DRAW_NUMBER; ++i) launchStar(x, y);
  SoundManager::play("audiostock_139418");

  auto t = make<Tween>(icon, BURST_TIME);
  t->animate("scaleX", 2);
  t->animate("scaleY", 2);
  t->animate("alpha", 0);
  std::weak_ptr<Image> weakIcon = icon;
  t->setOnComplete([this, keep = shared_from_this(), weakIcon] {
    trace("DONEアニメーション終了コールバック");
    if (auto i = weakIcon.lock()) i->removeFromParent(true);
    // Read only when the burst ends, so the hook may still be set after the burst has started.
    if (onStageChange) {
      juggler->delayedCall([this, keep] { stageChangeAnimation(); }, stageChangeStartWaitTime());
    } else {
      dismiss();
    }
  });
  juggler->add(t);
}

void DoneEffect::launchStar(double x, double y) {
  auto star = make<Star>();
  star->setPosition(x + effectView::randomBetween(-10, 10), y + effectView::randomBetween(-10, 10));
  star->setAlpha(1);
  contents_->addChild(star);
  auto t = make<Tween>(star, BURST_TIME);
  // Targets run from 0 to just under twice the start, which spreads the stars to both sides: from
  // x = 200 they lie in 0 to 399.
  t->animate("x", effectView::randomBelow(static_cast<int>(std::lround(2 * x))));
  t->animate("y", effectView::randomBelow(static_cast<int>(std::lround(2 * y))));
  t->animate("alpha", 0);
  std::weak_ptr<Star> weak = star;
  t->setOnComplete([weak] {
    trace("DONEアニメーション終了コールバック");
    if (auto s = weak.lock()) s->removeFromParent(true);
  });
  juggler->add(t);
}

// The white fades in for 0.2 s, stays for 0.2 s, then fades out for 1 s. The nested callbacks pass
// keep along so that the effect lives until the last one dismisses it.
void DoneEffect::stageChangeAnimation() {
  auto keep = shared_from_this();
  const double w = effectView::width(), h = effectView::height();
  auto white = make<Quad>(w, h, 0xFFFFFF);
  white->setPivot(w / 2, h / 2);
  white->setPosition(w / 2, h / 2);
  white->setAlpha(0);
  contents_->addChild(white);
  auto in = make<Tween>(white, 0.2);
  in->animate("alpha", 1);
  in->setOnComplete([this, keep, white] {
    juggler->delayedCall(
        [this, keep, white] {
          // The white is still opaque here; calling the hook after the fade-out had begun would
          // let the change show through.
          if (onStageChange) onStageChange();
          auto out = make<Tween>(white, 1.0);
          out->animate("alpha", 0);
          out->setOnComplete([this, keep, white] {
            trace("ステージチェンジのmaskアニメーション終了コールバック");
            white->removeFromParent(true);
            dismiss();
          });
          juggler->add(out);
        },
        WHITE_OUT_TIME);
  });
  juggler->add(in);
}

}  // namespace lexoria
