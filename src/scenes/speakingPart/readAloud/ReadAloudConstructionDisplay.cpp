/*
 * Shows one construction part: a title, a directive text and a picture that scrolls when it is
 * taller than its frame. setStage() builds the children from a plan put together from small lists,
 * then looks them up by id, and subclasses change the screen by overriding single lists. For each
 * part resetUI() blanks the screen and updateUI() fills it, ending in placePicture() and
 * showScrollFor(), which must run in that order. Buttons and dialogs report to the scene through
 * sendToScene(), and the lesson data player receives the part's record in lastAddModel().
 */
#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"

#include <exception>
#include <utility>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "dialog/PronounceHelpDialog.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/core/Trace.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "speech/ReadAloudErrorCode.h"

namespace lexoria {

using platform::Value;
using Base = ReadAloudConstructionDisplay;

namespace {

// The display's numbers: the title on the middle of the top bar, the instruction line below it,
// the scope control in the middle of the bottom area (its button and label on its base).
constexpr struct {
  double titleCentreY = 74.5;
  double messageX = 164, messageY = 250;
  double scopeBaseX = 894, scopeBaseY = 1078;
  double scopeButtonDx = 20, scopeButtonDy = 10;
  double scopeLabelDx = 150, scopeLabelDy = 35;
} AT;

}  // namespace

Base::ReadAloudConstructionDisplay(PausableJugglerPtr juggler, CallBack callBack,
                                   std::shared_ptr<LessonDataPlayerReadAloud> lessonDataPlayerReadAloud)
    : _juggler(std::move(juggler)),
      _callBack(std::move(callBack)),
      _lessonDataPlayerReadAloud(std::move(lessonDataPlayerReadAloud)) {}

Base::~ReadAloudConstructionDisplay() = default;

// Says nothing after dispose(), which empties _callBack.
void Base::sendToScene(const std::string& type) {
  // A copy: the scene may dispose the display from within its callback.
  auto callBack = _callBack;
  if (callBack) callBack(type);
}

void Base::openError(const char* code) { SpeakingErrorDialog::open(ReadAloudErrorCode::getErroeCode(code)); }

platform::DisplayObjectPtr Base::getById(const std::string& id) const {
  return _stageCarpenter ? _stageCarpenter->getById(id) : nullptr;
}

ActivatableButtonPtr Base::button(const std::string& id) const {
  // Null when the plan has no such id or the object is no button, so callers test the result;
  // subclasses do drop buttons from the plan.
  return std::dynamic_pointer_cast<ActivatableButton>(getById(id));
}

// --- Stage plan ----------------------------------------------------------------------------------

Value Base::bgImageList() { return Value::array({image("bgBase", "bg-1_n223_n224_n225_n226", 0, 0)}); }

Value Base::bgPartsImageList() { return Value::array({image("bgbaseParts", "bg-2_n226", 0, 0)}); }

Value Base::scopeControlList(const Value& onScopeOff, const Value& onScopeDown) {
  // The button and labels are placed from the base's corner, so moving the base moves the whole
  // control: the button lands at 914, 1088 and both labels at 1044, 1113.
  const double buttonX = AT.scopeBaseX + AT.scopeButtonDx, buttonY = AT.scopeBaseY + AT.scopeButtonDy;
  const double labelX = AT.scopeBaseX + AT.scopeLabelDx, labelY = AT.scopeBaseY + AT.scopeLabelDy;
  Value list = Value::array({
      image(nullptr, "btn_scope_base", AT.scopeBaseX, AT.scopeBaseY),
      Value{{"id", "btnScopeOff"}, {"name", "btn_scope_off"}, {"button", onScopeOff}, {"x", buttonX}, {"y", buttonY}},
  });
  // Without a second function the plan gets no down button, and the off button is the only one in
  // the control.
  if (onScopeDown.truthy())
    list.push(Value{{"id", "btnScopeDown"}, {"name", "btn_scope_down"}, {"button", onScopeDown}, {"x", buttonX},
                    {"y", buttonY}});
  list.push(image("btnScopeTxtOff", "btn_scope_txt_off", labelX, labelY));
  list.push(image("btnScopeTxtOn", "btn_scope_txt_on", labelX, labelY));
  return list;
}

Value Base::bottomAreaImageList() {
  // One function only: here the scope button does not toggle but leads to the check-up display.
  return scopeControlList(Value::function(guard([this](const std::vector<Value>&) {
    {
      SoundManager::play("se_Correct");
      sendToScene(TYPE_CALL_CONSTRUCTION_CHECK_UP_DISPLAY);
    }
    return Value();
  })));
}

Value Base::commonButtonImageList() {
  return SpeakingTaskSceneKit::planCloseAndHelp("btn_close_reading_aloud", onPush(&Base::onPushCloseButton),
                                                "btn_help_reading_aloud", onPush(&Base::onPushHelpButton));
}

Value Base::lessonNameTextAreaList() { return SpeakingTaskSceneKit::planTitleText("pronounceTitleText"); }

Value Base::questionMessageTextAreaList() {
  return SpeakingTaskSceneKit::planMessageText("pronounceMessageText", AT.messageX, AT.messageY);
}

// Takes the centre and works out the corner: 1880 by 582 around 1150, 730 gives x 210 and y 439.
// The field is made by a function instead of a picture name because it needs this display's
// juggler.
Value Base::scrollFieldEntry(double width, double height, double cx, double cy) {
  return Value{{"id", "textScrollField"},
               {"touchable", true},
               {"x", cx - width / 2},
               {"y", cy - height / 2},
               {"creator", Value::function(guard([this, width, height](const std::vector<Value>&) {
                  auto field = ScrollField::create<ChildScrollField>(width, height, width, height, 0xffffff, 0.0,
                                                                     _juggler);
                  field->unsetRoundRect();  // transparent on the tinted ground
                  return Value::reference(std::static_pointer_cast<platform::DisplayObject>(field));
                }))}};
}

Value Base::scrollAreaList() {
  return Value::array({scrollFieldEntry(SCROLL_FRAME_WIDTH, SCROLL_FRAME_HEIGHT, SCROLL_CENTER_X, SCROLL_CENTER_Y)});
}

// Called from setStage(), not from the constructor, so the overridden lists of a subclass are the
// ones used. An empty array drops its group from the screen.
Value Base::getStagePlan() {
  return SpeakingTaskSceneKit::planOf({bgImageList(), bgPartsImageList(), bottomAreaImageList(), commonButtonImageList(),
                                       lessonNameTextAreaList(), questionMessageTextAreaList(), scrollAreaList()});
}

// --- Set-up --------------------------------------------------------------------------------------

void Base::setStage() {
  _stageCarpenter = std::make_unique<StageCarpenter>(getStagePlan());
  _stageCarpenter->create(SpeakingTaskSceneKit::sharedAs<platform::DisplayObjectContainer>(*this));
  _stageCarpenter->start();
  setCommonbutton();
  // A missing field gives null here; updateUI() tests for it and opens the error dialog.
  _titleText = std::dynamic_pointer_cast<platform::TextField>(getById("pronounceTitleText"));
  _messageText = std::dynamic_pointer_cast<platform::TextField>(getById("pronounceMessageText"));
  setBackGround();
  setScopeInstance();
  // The picture holder is not part of the plan and has no parent until placePicture() puts it in
  // the scroll field or on the display.
  _questionImage = platform::make<platform::Sprite>();
  setScrollArea();
}

void Base::setCommonbutton() {
  _btnClose = button("btnClose");
  _btnHelp = button("btnHelp");
  if (_btnClose) _btnClose->activate();
  if (_btnHelp) _btnHelp->activate();
}

void Base::setBackGround() {
  // The background is absent where a subclass empties bgImageList().
  if (auto bg = getById("bgBase")) SpeakingTaskSceneKit::fillView(*bg);
}

void Base::setScopeInstance() {
  if (!isScopeClass()) return;
  _btnScopeOff = button("btnScopeOff");
  if (_btnScopeOff) _btnScopeOff->activate();
  _btnScopeTxtOff = getById("btnScopeTxtOff");
  _btnScopeTxtOn = getById("btnScopeTxtOn");
}

void Base::setScrollArea() {
  _textScrollField = std::dynamic_pointer_cast<ChildScrollField>(getById("textScrollField"));
  if (!_textScrollField) return;
  // Hidden until showScrollFor() finds a picture that needs it.
  _textScrollField->setVisible(false);
  _textScrollField->setCallBacks(
      guard([this] {
        onScrollFieldMove();
      }),
      guard([this] {
        onScrollFieldEnded();
      }));
}

// --- Reset and showing a part ---------------------------------------------------------------------

void Base::resetUI() {
  // A single blank, not an empty string, stands for no text, here and in updateUI().
  if (_titleText) _titleText->setText(" ");
  if (_messageText) _messageText->setText(" ");
  if (_questionImage) {
    _questionImage->setVisible(true);
    // The picture is disposed but its holder stays, ready for the next part.
    removePicture(_questionImage);
  }
  if (_textScrollField) {
    _textScrollField->setVisible(false);
    // Detaches without disposing, since the children here are picture holders that are used again.
    _textScrollField->content()->removeChildren(0, -1, false);
  }
  if (isScopeClass()) {
    if (_btnScopeOff) _btnScopeOff->setVisible(true);
    if (_btnScopeTxtOff) _btnScopeTxtOff->setVisible(true);
    if (_btnScopeTxtOn) _btnScopeTxtOn->setVisible(false);
  }
  _isPaused = false;
}

// Fills title, directive text and picture in that order, and a missing text field stops it before
// the picture. A part that is no object still gets its title, then imageUpdate() reports the
// error.
void Base::updateUI(const Value& part, const std::string& title) {
  _isDialog = false;
  if (!_titleText) {
    openError(ReadAloudErrorCode::SCENE_CONSTRUCTION_DISPLAY_UI_NULL);
    return;
  }
  _titleText->setText(title.empty() ? " " : title);
  // Placed after the text is set, because centring depends on the new text's size.
  place(*_titleText, {PICTURE_CENTER_X, AT.titleCentreY, Anchor::Centre});
  // A part without this key leaves the message line as it was, so the blank from resetUI()
  // matters.
  if (part.isObject() && part.has("directiveText")) {
    if (!_messageText) {
      openError(ReadAloudErrorCode::SCENE_CONSTRUCTION_DISPLAY_UI_NULL);
      return;
    }
    const Value& text = part["directiveText"];
    _messageText->setHAlign("left");
    _messageText->setText(text.isString() && !text.asString().empty() ? text.asString() : " ");
  }
  imageUpdate(part);
}

void Base::imageUpdate(const Value& part) {
  if (!part.isObject()) {
    openError(ReadAloudErrorCode::SCENE_CONSTRUCTION_DISPLAY_DATA_NULL);
    return;
  }
  // A part without a usable picture is no error: placePicture() returns false and the scroll field
  // is left alone.
  if (placePicture(_questionImage, part["part"]["imageFile"])) showScrollFor(_questionImage);
}

// Asks the real field first, because a subclass may give it another size, such as 582 on the
// result board; the constant serves only when there is no field.
double Base::frameHeight() const {
  return _textScrollField ? _textScrollField->frameHeight() : SCROLL_FRAME_HEIGHT;
}

double Base::frameCenterY() const {
  // The field's y is its top edge, so half the frame is added: 439 + 291 gives 730 on the result
  // board.
  return _textScrollField ? _textScrollField->y() + _textScrollField->frameHeight() / 2 : SCROLL_CENTER_Y;
}

void Base::removePicture(const std::shared_ptr<platform::Sprite>& holder) {
  if (holder) holder->removeChildren(0, -1, true);
}

double Base::pictureHeight(const std::shared_ptr<platform::Sprite>& holder) {
  auto picture = holder ? holder->getChildAt(0) : nullptr;
  return picture ? picture->height() : 0;
}

// Replaces the holder's picture and picks its parent by height. The old picture is gone even when
// the path is empty or the lookup fails, so a part never shows its predecessor's picture. True
// means that a new picture is in place.
bool Base::placePicture(const std::shared_ptr<platform::Sprite>& holder, const Value& path) {
  if (!holder) return false;
  removePicture(holder);
  // The holder may have to change parent, as the last picture may have scrolled while this one
  // fits.
  holder->removeFromParent(false);
  if (!path.isString() || path.asString().empty()) return false;
  platform::ImagePtr picture;
  try {
    picture = SpriteManager::getImage(SpriteManager::resourceNameFromPath(path.asString()));
  } catch (const std::exception& e) {
    // A picture missing from the download: the part is shown without it.
    platform::trace(std::string("[ReadAloudConstructionDisplay] ") + e.what());
    return false;
  }
  // The holder's origin is the picture's centre.
  picture->setPosition(-picture->width() / 2, -picture->height() / 2);
  holder->addChild(picture);
  // Only a picture strictly taller than the frame scrolls. Its centre goes to half its height, so
  // its top meets the top of the content: 1000 high gives y 500 and a span of 0 to 1000. One that
  // fits is centred on the display itself.
  if (picture->height() > frameHeight() && _textScrollField) {
    holder->setPosition(_textScrollField->frameWidth() / 2, picture->height() / 2);
    _textScrollField->content()->addChild(holder);
  } else {
    holder->setPosition(PICTURE_CENTER_X, frameCenterY());
    addChild(holder);
  }
  return true;
}

void Base::showScrollFor(const std::shared_ptr<platform::Sprite>& holder) {
  if (!_textScrollField) return;
  const double height = pictureHeight(holder);
  // Height alone is not enough: the holder must also lie in this field's content, or an empty
  // field would cover the display. A null holder hides the field.
  const bool scrolls = holder && holder->parent() == _textScrollField->content().get() && height > frameHeight();
  _textScrollField->setVisible(scrolls);
  if (scrolls) _textScrollField->setContentsHeight(height);
  // Each picture starts from its top, whatever the last scroll position was.
  _textScrollField->setScrollX(0);
  _textScrollField->setScrollY(0);
}

// --- Quit question and help -----------------------------------------------------------------------

void Base::onPushCloseButton() {
  // The member keeps the dialog alive while it is open. Closing it releases the member and stays
  // on the part, while yes leaves through pauseModalDialogYes().
  _pauseDialog = platform::make<PauseModalDialog>(Value(),
                                                  guard([this] {
                                                    _pauseDialog.reset();
                                                    pauseModalCloseCallBack();
                                                  }),
                                                  bind(&Base::pauseModalDialogYes));
  _isDialog = true;
  _pauseDialog->start();
}

void Base::pauseModalCloseCallBack() {
  _isDialog = false;
  UIFactory::tapSound();
}

void Base::pauseModalDialogYes() {
  _isDialog = false;
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, true);
  // Sent last, because the scene may dispose this display during the call.
  sendToScene(TYPE_CALL_CLOSE);
}

void Base::onPushHelpButton() {
  // The lesson id chooses the help pages, so without lesson data there is no help to open.
  if (!_lessonDataPlayerReadAloud) return;
  try {
    auto dialog =
        HelpDialog::create<PronounceHelpDialog>(HelpDialog::typeFromLessonID(_lessonDataPlayerReadAloud->lessonId()));
    dialog->setOnDismissed(guard([this] {
      helpCloseCallBack();
    }));
    // Set once the dialog exists, so a failing create() leaves the flag as it was.
    _isDialog = true;
    dialog->start();
  } catch (const std::exception& e) {
    platform::trace(std::string("[ReadAloudConstructionDisplay] help: ") + e.what());
  }
}

void Base::helpCloseCallBack() {
  // Speech resumes when help closes; closing the quit question does not do this.
  PronounceSoundManager::resumeSpeech();
  _isDialog = false;
}

// --- Results, pause and disposal -------------------------------------------------------------------

void Base::lastAddModel() {
  // This screen has no retry of its own, so it records false; the check-up overrides this with its
  // flag.
  if (_lessonDataPlayerReadAloud)
    _lessonDataPlayerReadAloud->setConstructionCheckData(std::make_shared<ReadAloudResultConstructionCheckModel>(false));
}

// Only the flag changes here, and resetUI() clears it too, so a new part starts unpaused.
void Base::pause() { _isPaused = true; }

void Base::resume() { _isPaused = false; }

void Base::dispose() {
  if (_disposed) return;
  _disposed = true;
  // Emptied before the children go, so nothing that happens during the teardown reaches the scene.
  _callBack = {};
  _pauseDialog.reset();
  if (_stageCarpenter) _stageCarpenter->removeRemovePool();
  // Handled on its own because the holder may have no parent at this point, and
  // contentsAllDispose() reaches only what hangs on the display.
  if (_questionImage) {
    removePicture(_questionImage);
    _questionImage->removeFromParent(true);
  }
  if (_textScrollField) _textScrollField->removeFromParent(true);
  SpeakingTaskSceneKit::contentsAllDispose(this);
  Sprite::dispose();
}

}  // namespace lexoria
