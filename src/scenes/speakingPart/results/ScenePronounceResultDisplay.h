#pragma once
// The base of the whole-lesson result boards of the speaking tasks: the lesson title, a strip of
// numbered part buttons, a score heading with a score, a scroll field for the chosen part's
// results, a close button that asks whether to quit, and a help button. Never shown on its own.
//
// Made through create(), which builds the stage from the plan lists of the concrete kind once
// constructed, so a subclass's hooks run on a whole object.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "control/ChildScrollField.h"
#include "dialog/PauseModalDialog.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "scenes/speakingPart/shared/PronounceQuestionNumber.h"

namespace lexoria {

class ScenePronounceResultDisplay : public platform::Sprite,
                                    public OwnedCallbacks<ScenePronounceResultDisplay>,
                                    public IPausable {
public:
  static constexpr const char* TYPE_CALL_RESULT_SCROLL_LOCK = "call_result_scroll_lock";
  static constexpr const char* TYPE_CALL_RESULT_SCROLL_UN_LOCK = "call_result_scroll_un_lock";
  using Callback = std::function<void(const std::string& type)>;

  template <class T, class... A>
  static std::shared_ptr<T> create(A&&... args) {
    auto board = platform::make<T>(std::forward<A>(args)...);
    static_cast<ScenePronounceResultDisplay&>(*board).init();
    return board;
  }

  ScenePronounceResultDisplay(PausableJugglerPtr scheduler, Callback callback, int partCount);
  ~ScenePronounceResultDisplay() override;

  void setLessonID(const std::string& lessonId) { _lessonID = lessonId; }
  virtual void updateUI(const std::string& title);
  bool isPaused() const override { return _isPaused; }
  void pause() override { _isPaused = true; }
  void resume() override { _isPaused = false; }
  void dispose() override;

  const platform::TextFieldPtr& titleText() const { return _titleText; }
  const platform::TextFieldPtr& scoreText() const { return _scoreText; }
  const platform::TextFieldPtr& scoreHeading() const { return scoreHeading_; }
  const std::shared_ptr<ChildScrollField>& resultScrollField() const { return _resultScrollField; }
  const std::shared_ptr<PronounceQuestionNumber>& partStrip() const { return partStrip_; }
  const ActivatableButtonPtr& closeButton() const { return _btnClose; }
  const ActivatableButtonPtr& helpButton() const { return _btnHelp; }
  const std::shared_ptr<PauseModalDialog>& pauseDialog() const { return _pauseDialog; }

protected:
  virtual void setCommonbutton(bool activate = true);
  virtual void scoreTitleText();
  virtual void updateScore(int score, bool erase = false);
  virtual void setStage();
  virtual platform::Value getStagePlan();
  virtual void setScrollArea();
  virtual void setBackGround();
  virtual platform::Value bgImageList();
  virtual platform::Value lessonNameTextAreaList();
  virtual platform::Value commonButtonImageList();
  virtual platform::Value scrollAreaList();
  virtual void onPushQuestionNumButton(int /*partNumber*/) {}
  virtual void onPushCloseButton();
  virtual void pauseModalCloseCallBack();
  virtual void onPushHelpButton();
  virtual void helpCloseCallBack();
  virtual void pauseModalDialogYes();
  // What the quit question's yes asks of the scene.
  virtual const char* closeRequest() const { return "callClose"; }
  virtual void resultDisplayCallBack(const std::string& request);
  void send(const std::string& type);

  Callback _callBack;
  PausableJugglerPtr _juggler;
  std::unique_ptr<ResourcesSplitStageCarpenter> _stageCarpenter;
  platform::TextFieldPtr _titleText;
  ActivatableButtonPtr _btnClose, _btnHelp;
  std::shared_ptr<ChildScrollField> _resultScrollField;
  platform::TextFieldPtr _scoreText;
  std::shared_ptr<PauseModalDialog> _pauseDialog;
  bool _isPaused = false;

private:
  void init();

  int partCount_;
  platform::TextFieldPtr scoreHeading_;
  std::shared_ptr<PronounceQuestionNumber> partStrip_;
  std::string _lessonID;
};

}  // namespace lexoria
