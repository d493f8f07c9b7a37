/*
 * Adds a second, scope picture to the construction display and switches between the two.
 * pushScopeButton() is the one place that sets the visible state of buttons, labels and pictures
 * together, so resetting and showing a part both end with it. OK stores the record before telling
 * the scene to go on, while back only raises the retry flag and changes screen.
 */
#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckDisplay.h"

#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "lesson/speakingResult/ReadAloudResultConstructionCheckModel.h"

namespace lexoria {

using platform::Value;
using Check = ReadAloudConstructionCheckDisplay;

namespace {
// OK at the bottom right, back at the bottom left.
constexpr struct {
  Placement ok{1808, 1078}, back{60, 1083};
} AT;
}  // namespace

Value Check::bgPartsImageList() { return Value::array({image("bg2N225", "bg-2_n225", 76, 0)}); }

Value Check::bottomAreaImageList() {
  // scope(b) makes the press function that switches to state b: the off button gets true and shows
  // the scope, the down button gets false and shows the plain picture.
  auto scope = guard([this](bool showScope) {
    return Value::function(guard([this, showScope](const std::vector<Value>&) {
      {
        SoundManager::play("se_Correct");
        pushScopeButton(showScope);
      }
      return Value();
    }));
  });
  Value list = scopeControlList(scope(true), scope(false));
  list.push(Value{{"id", "btnOk"}, {"name", "btn_ok"}, {"button", onPush(&Check::onPushOkButton)},
                  {"x", AT.ok.x}, {"y", AT.ok.y}});
  list.push(Value{{"id", "btnBack"}, {"name", "btn_back"}, {"button", onPush(&Check::onPushBackButton)},
                  {"x", AT.back.x}, {"y", AT.back.y}});
  return list;
}

void Check::setStage() {
  ReadAloudConstructionDisplay::setStage();
  setSceneTransitionButton();
  // Made after the base set-up, which already calls the overridden setScopeInstance(); nothing
  // there may rely on this holder.
  _questionScopeImage = platform::make<platform::Sprite>();
}

void Check::setScopeInstance() {
  ReadAloudConstructionDisplay::setScopeInstance();
  _btnScopeDown = button("btnScopeDown");
  if (_btnScopeDown) _btnScopeDown->activate();
}

void Check::setSceneTransitionButton() {
  _btnOk = button("btnOk");
  _btnBack = button("btnBack");
  activeButtons(true);
}

void Check::resetUI() {
  ReadAloudConstructionDisplay::resetUI();
  if (_btnScopeDown) _btnScopeDown->setVisible(false);
  _retryFlg = false;
  if (_questionScopeImage) {
    _questionScopeImage->setVisible(false);
    removePicture(_questionScopeImage);
    // Detached but kept, since the next part's picture goes into the same holder.
    _questionScopeImage->removeFromParent(false);
  }
  pushScopeButton(true);
}

void Check::updateUI(const Value& part, const std::string& title) {
  ReadAloudConstructionDisplay::updateUI(part, title);
  // Comes after the pictures are placed, because choosing the scroll field measures them.
  pushScopeButton(true);
}

void Check::imageUpdate(const Value& part) {
  ReadAloudConstructionDisplay::imageUpdate(part);
  if (part.isObject()) placePicture(_questionScopeImage, part["part"]["scopeImageFile"]);
}

void Check::pushScopeButton(bool showScope) {
  _isScopeShown = showScope;
  if (_textScrollField) {
    _textScrollField->setVisible(false);
    _textScrollField->setScrollX(0);
    _textScrollField->setScrollY(0);
  }
  if (_btnScopeOff) _btnScopeOff->setVisible(!showScope);
  if (_btnScopeTxtOff) _btnScopeTxtOff->setVisible(!showScope);
  if (_btnScopeDown) _btnScopeDown->setVisible(showScope);
  if (_btnScopeTxtOn) _btnScopeTxtOn->setVisible(showScope);
  if (_questionImage) _questionImage->setVisible(!showScope);
  if (_questionScopeImage) _questionScopeImage->setVisible(showScope);
  // Both pictures may lie in the scroll field at once, so its height is set anew for the one now
  // showing.
  showScrollFor(showScope ? _questionScopeImage : _questionImage);
}

void Check::onPushOkButton() {
  // Turned off first, so a second tap cannot store and send again; they stay off until
  // activeButtons(true).
  activeButtons(false);
  lastAddModel();
  sendToScene(TYPE_CALL_NEXT_LESSON);
}

void Check::onPushBackButton() {
  _retryFlg = true;
  sendToScene(TYPE_CALL_CONSTRUCTION_DISPLAY);
}

// Pushing back and later OK, with no reset between, stores true; a reset in between makes it
// false.
void Check::lastAddModel() {
  if (_lessonDataPlayerReadAloud)
    _lessonDataPlayerReadAloud->setConstructionCheckData(
        std::make_shared<ReadAloudResultConstructionCheckModel>(_retryFlg));
}

void Check::activeButtons(bool active) {
  for (const auto& b : {_btnOk, _btnBack}) {
    // Both are null in a subclass that leaves them out of its plan.
    if (!b) continue;
    if (active)
      b->activate();
    else
      b->deactivate();
  }
}

}  // namespace lexoria
