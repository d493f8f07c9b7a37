#pragma once
// The screen of a read-aloud construction part and the base of every read-aloud part display:
// the lesson name, the part's instruction line and its picture (in a scroll field when it is
// taller than the frame), a scope button that asks for the part's check-up, and the close (quit
// question) and help buttons. The stage is built from plan lists that subclasses replace, and
// the set-up runs through overridable steps.
//
// Made through create(), which runs the concrete display's setStage and resetUI once it is
// constructed, so a subclass's own members are in place before its hooks run.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "control/ChildScrollField.h"
#include "dialog/PauseModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"

namespace lexoria {

class ReadAloudConstructionDisplay : public platform::Sprite,
                                     public OwnedCallbacks<ReadAloudConstructionDisplay>,
                                     public IPausable {
public:
  using CallBack = std::function<void(const std::string& type)>;

  static constexpr const char* TYPE_CALL_NEXT_LESSON = "nextLesson";
  static constexpr const char* TYPE_CALL_CONSTRUCTION_CHECK_UP_DISPLAY = "callCheckUp";
  static constexpr const char* TYPE_CALL_CLOSE = "callClose";
  // The frame of the picture scroll field and the place of the part picture.
  static constexpr double SCROLL_FRAME_WIDTH = 1880;
  static constexpr double SCROLL_FRAME_HEIGHT = 640;
  static constexpr double SCROLL_CENTER_X = 1150;
  static constexpr double SCROLL_CENTER_Y = 700;
  static constexpr double PICTURE_CENTER_X = 1104;

  template <class T, class... A>
  static std::shared_ptr<T> create(A&&... args) {
    auto display = platform::make<T>(std::forward<A>(args)...);
    ReadAloudConstructionDisplay& base = *display;
    base.setStage();
    base.resetUI();
    return display;
  }

  ReadAloudConstructionDisplay(PausableJugglerPtr juggler, CallBack callBack,
                               std::shared_ptr<LessonDataPlayerReadAloud> lessonDataPlayerReadAloud);
  ~ReadAloudConstructionDisplay() override;

  bool isDialog() const { return _isDialog; }
  void isMeasuresFormat(bool value) { _isMeasuresFormat = value; }
  bool isMeasuresFormat() const { return _isMeasuresFormat; }

protected:
  virtual bool isScopeClass() { return true; }
  virtual void setStage();
  virtual void setCommonbutton();
  virtual void setScrollArea();
  virtual void onScrollFieldMove() {}
  virtual void onScrollFieldEnded() {}
  virtual void setBackGround();
  virtual void setScopeInstance();
  platform::Value getStagePlan();
  virtual platform::Value bgImageList();
  virtual platform::Value bgPartsImageList();
  virtual platform::Value bottomAreaImageList();
  virtual platform::Value commonButtonImageList();
  virtual platform::Value lessonNameTextAreaList();
  virtual platform::Value questionMessageTextAreaList();
  virtual platform::Value scrollAreaList();

public:
  virtual void resetUI();
  virtual void updateUI(const platform::Value& part, const std::string& title);

protected:
  virtual void imageUpdate(const platform::Value& part);
  virtual void onPushCloseButton();
  virtual void pauseModalCloseCallBack();
  virtual void onPushHelpButton();
  virtual void helpCloseCallBack();
  virtual void pauseModalDialogYes();

public:
  virtual void lastAddModel();
  void dispose() override;

public:
  bool isPaused() const override { return _isPaused; }
  void pause() override;
  void resume() override;

  // Read by the scene and tests.
  platform::DisplayObjectPtr getById(const std::string& id) const;
  ActivatableButtonPtr button(const std::string& id) const;
  const platform::TextFieldPtr& titleText() const { return _titleText; }
  const platform::TextFieldPtr& messageText() const { return _messageText; }
  const std::shared_ptr<ChildScrollField>& textScrollField() const { return _textScrollField; }
  const std::shared_ptr<platform::Sprite>& questionImage() const { return _questionImage; }
  const std::shared_ptr<PauseModalDialog>& pauseDialog() const { return _pauseDialog; }

protected:
  // A plan button's callback that runs the hook of the concrete display while it lives; the
  // button plays the tap sound first unless `tapped` is false.
  template <class T>
  platform::Value onPush(void (T::*hook)(), bool tapped = true) {
    auto run = guard([this, hook] { (static_cast<T*>(this)->*hook)(); });
    if (!tapped) return SpeakingTaskSceneKit::planButton(std::move(run));
    return SpeakingTaskSceneKit::planButton(UIFactory::tapped(std::move(run)));
  }
  // The picture named by the file name of `path` into the holder (emptied first), placed as the
  // part picture: centred on the picture place, or in the scroll field's content when it is
  // taller than the frame. False when there is no path.
  bool placePicture(const std::shared_ptr<platform::Sprite>& holder, const platform::Value& path);
  // The scroll field shows the holder's picture when it is taller than the frame.
  void showScrollFor(const std::shared_ptr<platform::Sprite>& holder);
  static void removePicture(const std::shared_ptr<platform::Sprite>& holder);
  static double pictureHeight(const std::shared_ptr<platform::Sprite>& holder);
  double frameHeight() const;
  double frameCenterY() const;
  void sendToScene(const std::string& type);
  static void openError(const char* code);
  static platform::Value image(const char* id, const char* name, double x, double y) {
    return SpeakingTaskSceneKit::planImage(id, name, x, y);
  }
  // The scope base, the scope button (and the scope-down button when given) and their labels.
  static platform::Value scopeControlList(const platform::Value& onScopeOff,
                                          const platform::Value& onScopeDown = platform::Value());
  // The plan entry of the picture scroll field: a frame of the given size centred at (cx, cy).
  platform::Value scrollFieldEntry(double width, double height, double cx, double cy);

  std::unique_ptr<StageCarpenter> _stageCarpenter;
  PausableJugglerPtr _juggler;
  CallBack _callBack;
  std::shared_ptr<LessonDataPlayerReadAloud> _lessonDataPlayerReadAloud;
  ActivatableButtonPtr _btnScopeOff;
  platform::DisplayObjectPtr _btnScopeTxtOff;
  platform::DisplayObjectPtr _btnScopeTxtOn;
  ActivatableButtonPtr _btnClose;
  ActivatableButtonPtr _btnHelp;
  platform::TextFieldPtr _titleText;
  std::shared_ptr<ChildScrollField> _textScrollField;
  std::shared_ptr<platform::Sprite> _questionImage;
  bool _isPaused = false;
  bool _isDialog = false;
  bool _isMeasuresFormat = false;

private:
  platform::TextFieldPtr _messageText;
  std::shared_ptr<PauseModalDialog> _pauseDialog;
  bool _disposed = false;
};

}  // namespace lexoria
