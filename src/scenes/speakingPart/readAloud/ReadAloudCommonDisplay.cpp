/*
 * Drops and lifts the picture panel in single steps, with no animation. The value of _pullState, 1
 * for open and -1 for closed, decides which way onPushBtnCheck() moves the parts, and the callback
 * then hears the new state. The picture sits in a holder of its own that follows the panel, so
 * updateImage() can swap it in either state.
 */
#include "scenes/speakingPart/readAloud/ReadAloudCommonDisplay.h"

#include <exception>
#include <utility>

#include "lesson/Shade.h"
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "platform/core/Trace.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"

namespace lexoria {

using platform::Value;
using Pull = ReadAloudCommonDisplay;

namespace {

// The tab at the top edge and its check button; the panel's area is the class's.
constexpr struct {
  Placement tab{354, 0};
  Placement check{1600, 87.5, Anchor::Centre};
} AT;

}  // namespace

std::shared_ptr<Pull> Pull::create(PausableJugglerPtr juggler, CallBack callBack) {
  auto display = platform::make<Pull>(std::move(juggler), std::move(callBack));
  // Must follow make(): setStage() hands the stage carpenter a shared pointer to this display,
  // which needs an owner first.
  display->setStage();
  return display;
}

Pull::ReadAloudCommonDisplay(PausableJugglerPtr, CallBack callBack) : _callBack(std::move(callBack)) {}

Pull::~ReadAloudCommonDisplay() = default;

void Pull::setStage() {
  const auto& view = ApplicationView::view();
  const double width = view ? view->fullWidth() : ApplicationView::kLogicalWidth;
  const double height = view ? view->fullHeight() : ApplicationView::kLogicalHeight;
  _veil = platform::make<platform::Quad>(width, height, 0x000000);
  _veil->setAlpha(0.5);
  _veil->setVisible(false);
  takeTouches(*_veil);
  addChild(_veil);
  _imageArea = platform::make<platform::Quad>(IMAGE_AREA_WIDTH, IMAGE_AREA_HEIGHT, 0xFFFFFF);
  // Parked just above the view: y is -640, so the lower edge lies at 0.
  _imageArea->setPosition(IMAGE_AREA_X, -IMAGE_AREA_HEIGHT);
  _imageArea->setVisible(false);
  addChild(_imageArea);

  auto check = SpeakingTaskSceneKit::planButton(UIFactory::tapped(bind(&Pull::onPushBtnCheck)));
  _stageCarpenter = std::make_unique<StageCarpenter>(Value::array({
      Value{{"id", "buttonArea"}, {"name", "base"}, {"x", AT.tab.x}, {"y", AT.tab.y}},
      Value{{"id", "btnCheck"}, {"name", "btn_check"}, {"button", check}, {"pivotX", "center"},
            {"pivotY", "center"}, {"x", AT.check.x}, {"y", AT.check.y}},
  }));
  _stageCarpenter->create(SpeakingTaskSceneKit::sharedAs<platform::DisplayObjectContainer>(*this));
  _stageCarpenter->start();
  if (auto b = btnCheck()) b->activate();

  _pictureHolder = platform::make<platform::Sprite>();
  addChild(_pictureHolder);
  centrePicture();
}

platform::DisplayObjectPtr Pull::buttonArea() const {
  return _stageCarpenter ? _stageCarpenter->getById("buttonArea") : nullptr;
}

ActivatableButtonPtr Pull::btnCheck() const {
  return _stageCarpenter ? std::dynamic_pointer_cast<ActivatableButton>(_stageCarpenter->getById("btnCheck"))
                         : nullptr;
}

void Pull::centrePicture() {
  if (_pictureHolder && _imageArea)
    _pictureHolder->setPosition(IMAGE_AREA_X + IMAGE_AREA_WIDTH / 2, _imageArea->y() + IMAGE_AREA_HEIGHT / 2);
}

void Pull::onPushBtnCheck() {
  const bool opening = _pullState != 1;
  const double shift = opening ? IMAGE_AREA_HEIGHT : -IMAGE_AREA_HEIGHT;
  if (_veil) _veil->setVisible(opening);
  if (_imageArea) {
    _imageArea->setVisible(opening);
    _imageArea->setY(opening ? 0 : -IMAGE_AREA_HEIGHT);
  }
  // The tab and button move by a difference, which keeps their own offsets: opening takes the tab
  // from 0 to 640, closing brings it back.
  for (const auto& o : {buttonArea(), std::static_pointer_cast<platform::DisplayObject>(btnCheck())})
    if (o) o->setY(o->y() + shift);
  centrePicture();
  _pullState = opening ? 1 : -1;
  // The state is already updated here, so isActive() is right inside the callback. The copy keeps
  // the function alive if the callback disposes this panel, which empties _callBack.
  auto callBack = _callBack;
  if (callBack) callBack(opening ? TYPE_OPEN : TYPE_CLOSE);
}

void Pull::updateImage(const std::string& name) {
  if (!_pictureHolder) return;
  // Removed before the lookup, so a failed one cannot leave the previous step's picture on show.
  _pictureHolder->removeChildren(0, -1, true);
  try {
    auto picture = SpriteManager::getImage(SpriteManager::resourceNameFromPath(name));
    // Puts the picture's centre on the holder's origin, so centrePicture() needs no picture size.
    picture->setPosition(-picture->width() / 2, -picture->height() / 2);
    _pictureHolder->addChild(picture);
  } catch (const std::exception& e) {
    // A step picture missing from the download: the panel opens empty.
    platform::trace(std::string("[ReadAloudCommonDisplay] ") + e.what());
  }
  centrePicture();
}

void Pull::dispose() {
  // A second call must not empty the display again.
  if (_disposed) return;
  _disposed = true;
  _callBack = {};
  if (_stageCarpenter) _stageCarpenter->removeRemovePool();
  SpeakingTaskSceneKit::contentsAllDispose(this);
  Sprite::dispose();
}

}  // namespace lexoria
