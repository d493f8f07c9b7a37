/*
 * Offers one button for each kind of modal layer and one for an animated box. getSceneSprites
 * describes the background and the buttons, willEnterScene fits them to the view, and enterScene
 * and exitScene switch the buttons on and off. The start methods build a layer with sample content
 * and pass it to open, which keeps it and starts it. spawnBox stays outside that path: its box is
 * a plain child that grows, waits, shrinks and removes itself.
 */
#include "benches/SceneTestModalDialogs.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "control/CommonBoxFrame.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/FullScreenModalDialog.h"
#include "dialog/ModalDialog.h"
#include "dialog/PauseModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"
#include "platform/uikit/TiledImage.h"

namespace lexoria {

using namespace platform;

void SceneTestModalDialogs::registerClass() { registerBench<SceneTestModalDialogs>(NAME); }

// The button actions capture this, so they must not be run after the bench is gone.
Value SceneTestModalDialogs::getSceneSprites() {
  return Value::array({
      Value::object({{"id", "background"}, {"tiledImage", "common_sprite_bg"}, {"x", 0}, {"y", 0}}),
      debugButtonsPlan("buttons", {{"spawn box", [this] { spawnBox(); }},
                                   {"start ModalLayer", [this] { startModalLayer(); }},
                                   {"start ModalDialog", [this] { startModalDialog(); }},
                                   {"PauseModalDialog", [this] { startPauseModalDialog(); }},
                                   {"ButtonsModalDialog", [this] { startButtonsModalDialog(); }},
                                   {"FullScreenModalDialog", [this] { startFullScreenModalDialog(); }},
                                   {"ScrollableTextFieldModalDialog", [this] { startScrollableTextFieldModalDialog(); }}}),
  });
}

void SceneTestModalDialogs::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  // Looks the background up by the id given in getSceneSprites; if that id yields no tiled image,
  // the resize is skipped.
  if (auto tiles = std::dynamic_pointer_cast<TiledImage>(stageCarpenter->getById("background")))
    tiles->setSize(ApplicationView::kLogicalWidth, ApplicationView::kLogicalHeight);
  layOutButtons("buttons", ApplicationView::kLogicalWidth, ApplicationView::kLogicalHeight);
}

void SceneTestModalDialogs::enterScene(Event& e) {
  SceneTest::enterScene(e);
  activateButtons();
}

// Mirrors enterScene: the buttons go off first, while the base class has not yet left the scene.
void SceneTestModalDialogs::exitScene(Event& e) {
  deactivateButtons();
  SceneTest::exitScene(e);
}

// The layer is stored before it starts, so lastLayer() already returns it to anything that start()
// calls. Storing it also gives up the bench's hold on the previous layer, without dismissing that
// one.
void SceneTestModalDialogs::open(std::shared_ptr<ModalLayer> layer) {
  last_ = std::move(layer);
  last_->start();
}

void SceneTestModalDialogs::spawnBox() {
  // A source given through setRandom is kept. Otherwise the fixed seed makes the sequence of boxes
  // repeat from run to run. The engine sits behind a shared pointer, so copies of the function,
  // such as the one handed to the box frame, draw from one sequence instead of each restarting it.
  if (!random_) {
    auto engine = std::make_shared<std::minstd_rand>(1242);
    random_ = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
  }
  // In the empty lower right of the page, and only a picture: the buttons stay in view and
  // take their touches.
  const double w = 300 + 300 * random_(), h = 200 + 200 * random_();
  // The draws are taken in the order w, h, x, y, which matters to a scripted source. Four draws of
  // 0.5 give a box of 450 by 300 centred on (1500, 950).
  const double x = 1250 + 500 * random_(), y = 900 + 100 * random_();
  auto box = make<CommonBoxFrame>(w, h, CommonBoxFrame::STYLE_DEFAULT, Value(), random_);
  // With the pivot in the middle, the box grows and shrinks around its centre instead of its
  // corner.
  box->setPivot(w / 2, h / 2);
  box->setPosition(x, y);
  box->setTouchable(false);
  box->setScale(0.01);
  addChild(box);
  stageCarpenter->addRemovePool(box);
  // The later callbacks hold the box weakly, so a waiting one does not keep alive a box that has
  // been removed in the meantime.
  std::weak_ptr<CommonBoxFrame> weak = box;
  // Prepared here but run last: 0.8 s of growing, 2 s of waiting and 0.4 s of shrinking make a
  // life of about 3.2 s. If the box has gone by then, nothing happens.
  auto shrink = whileShown([this, weak] {
    auto b = weak.lock();
    if (!b) return;
    juggler->tween(b, 0.4, Value::object({{"scaleX", 0.01}, {"scaleY", 0.01},
                                          {"onComplete", Value::function([weak](const Array&) {
                                             if (auto gone = weak.lock()) {
                                               // Leaves the display list before it is disposed, so
                                               // no parent is left holding a disposed child.
                                               gone->removeFromParent();
                                               gone->dispose();
                                             }
                                             return Value();
                                           })}}));
  });
  juggler->tween(box, 0.8, Value::object({{"scaleX", 1}, {"scaleY", 1}, {"transition", "easeOutBack"},
                                          {"onComplete", Value::function([this, shrink](const Array&) {
                                             juggler->delayedCall(shrink, 2);
                                             return Value();
                                           })}}));
}

void SceneTestModalDialogs::startModalLayer() {
  open(std::make_shared<ModalLayer>(
      Value::object({{"color", 0xFF0000}, {"alpha", 0.3}, {"time", 1.5}, {"dismissOnTouch", true}})));
}

void SceneTestModalDialogs::startModalDialog() {
  auto dialog = std::make_shared<ModalDialog>(Value::object({{"setCloseButton", true}}));
  auto picture = AssetLookup::getImage(HOME_BUTTON_TEXTURE);
  // The pivot is taken from the picture's own size, before width and height are changed to 600 by
  // 400.
  picture->setPivot(picture->width() / 2, picture->height() / 2);
  picture->setWidth(600);
  picture->setHeight(400);
  picture->setPosition(0, 0);
  dialog->contents()->addChild(picture);
  // The button lives in the dialog's contents, so a strong pointer in its action would close a
  // cycle of dialog, contents, button and action, and none of them would be freed.
  std::weak_ptr<ModalDialog> weak = dialog;
  auto close = make<StandardButton>("とじます", [weak] {
    if (auto d = weak.lock()) d->dismiss();
  });
  close->setPivot(close->width() / 2, close->height() / 2);
  // The picture is centred on the origin and reaches down to y = 200, so the button's centre at
  // 300 lies below it.
  close->setPosition(0, 300);
  dialog->contents()->addChild(close);
  std::weak_ptr<StandardButton> weakClose = close;
  // The button takes touches only between the start and the dismissal of the dialog: this callback
  // switches it on and the next one switches it off.
  dialog->setOnStarted([weakClose] {
    if (auto c = weakClose.lock()) c->activate();
  });
  dialog->setOnDismiss([weakClose]() -> Value {
    if (auto c = weakClose.lock()) c->deactivate();
    return Value();
  });
  open(dialog);
}

void SceneTestModalDialogs::startPauseModalDialog() {
  open(std::make_shared<PauseModalDialog>(Value(), [] { trace("PauseModalDialog closed."); },
                                          [] { trace("PauseModalDialog exit button pushed."); }));
}

void SceneTestModalDialogs::startButtonsModalDialog() {
  open(std::make_shared<ButtonsModalDialog>(
      "レッスンを終了しますか？", std::vector<std::string>{"はい", "いいえ"},
      [](int index) {
        trace("ButtonsModalDialog:" + std::to_string(index));
        // Index 0 is the first label, so はい answers true and いいえ, index 1, answers false.
        return index == 0;
      },
      0, Value::object({{"setCloseButton", true}})));
}

void SceneTestModalDialogs::startFullScreenModalDialog() {
  open(std::make_shared<FullScreenModalDialog>(
      "現在、メンテナンス中です。しばらくお待ちください。", Util::repeat("テキスト", 29),
      std::vector<std::string>{"アプリを終了する"},
      [](int index) {
        trace("FullScreenModalDialog:" + std::to_string(index));
        return true;
      },
      0));
}

// The body is two paragraphs, 12 and 18 repeats of one sentence, parted by a blank line.
void SceneTestModalDialogs::startScrollableTextFieldModalDialog() {
  open(std::make_shared<ScrollableTextFieldModalDialog>(
      "ヘルプ", Util::repeat("ヘルプ文章が入ります。", 12) + "\n\n" + Util::repeat("ヘルプ文章が入ります。", 18),
      Value::object({{"setCloseButton", true}})));
}

}  // namespace lexoria
