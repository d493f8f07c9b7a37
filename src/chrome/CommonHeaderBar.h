/*
 * Joins two roles in one object: as a ContentsHeaderBar it can be reset, disposed and have its
 * buttons switched through the base type, and as an IAnimatable it gets time through
 * advanceTime(). The visible parts belong to a StageCarpenter and are looked up by id with part(),
 * while the flags and numbers behind the getters record the state the bar is in. Owners change
 * what the pause and help buttons do by storing handlers, not by subclassing.
 */
#pragma once
// The strip across the top of every content scene: a step meter whose current step glitters, a
// countdown with a clock icon, a title that can take the meter's place, and the pause and help
// buttons. It slides in and out from above the view. Its animations and glitter run on the
// scheduler it is given (the scene's pausable one), so they stand still while the scene is paused.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "dialog/HelpDialog.h"
#include "dialog/ModalDialog.h"
#include "platform/display/animation/IAnimatable.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Image.h"
#include "platform/display/text/TextField.h"
#include "shell/ContentsHeaderBar.h"

namespace lexoria {

// A forward declaration is enough here because the header handles SceneContents by pointer only.
class SceneContents;

class CommonHeaderBar : public ContentsHeaderBar, public platform::IAnimatable {
public:
  static constexpr const char* EVENT_SCROLL_LOCK = "CommonHeaderBar.EVENT_SCROLL_LOCK";
  static constexpr const char* EVENT_SCROLL_UNLOCK = "CommonHeaderBar.EVENT_SCROLL_UNLOCK";
  // The shown position is the same for every bar; its counterpart BAR_Y_HIDDEN is a member fixed
  // at construction.
  static constexpr double BAR_Y_SHOWN = 0;
  static constexpr double TRANSITION_TIME = 0.3;
  static constexpr const char* BUTTON_PAUSE = "headerButtonPause";
  static constexpr const char* BUTTON_HELP = "headerButtonHelp";
  using HelpHandler = std::function<HelpDialogPtr()>;

  CommonHeaderBar(Scene& scene, platform::JugglerPtr juggler = nullptr);
  ~CommonHeaderBar() override;

  // Content scenes get this bar from now on.
  static void installAsContentSceneHeaderBar();
  // Static, so a caller needs no pointer to the bar; bringFrontest() is the form for a bar already
  // in hand.
  static void bringCurrentHeaderBarFrontest();

  void reset() override;
  void dispose() override;
  void show(bool withTransition = true, bool showButtonsOnly = false);
  void hide(bool withTransition = true);
  void bringFrontest();
  void setColor(std::uint32_t rgb);
  void showTimer(bool withTransition = true);
  void hideTimer(bool withTransition = true);
  void setTimeMax(double seconds);
  void setTime(double seconds);
  // timeMax starts at 0, so before a maximum is stored this amounts to setTime(0).
  void resetTime() { setTime(timeMax); }
  double progressMeterRatio() const { return _progressMeterRatio; }
  void setProgressMeterRatio(double r);
  bool glittering() const { return _glittering; }
  void setGlittering(bool g);
  void setProgressMax(std::int32_t maxNumber);
  void addProgress(std::int32_t add = 1, double time = 0.2);
  void setProgress(std::int32_t progress, double time = 0.2);
  void advanceTime(double seconds) override;
  void activateButtons() override;
  void deactivateButtons() override;
  // Derived from the handler itself, so there is no separate flag to keep in step: storing an
  // empty function makes it false again.
  bool isPauseButtonCustomized() const { return static_cast<bool>(_customPauseButtonHandler); }
  void pauseButtonPushed() override;
  // The handler is kept as long as the bar or until it is replaced. One that captures a shared
  // pointer to this bar would keep the bar alive.
  void setCustomPauseButtonHandler(std::function<void()> handler) { _customPauseButtonHandler = std::move(handler); }
  void helpButtonPushed();
  void setCustomHelpButtonHandler(HelpHandler handler) { _customHelpButtonHandler = std::move(handler); }
  void showTitle(const std::string& text, const std::string& align = "left", bool withTransition = true);
  void hideTitle(bool withTransition = true);
  void setTitleOffset(double x = 186);
  void changeTimerText();
  void resetTimerText();

  bool isBarShowing() const { return _isBarShowing; }
  bool isTimerShowing() const { return _isTimerShowing; }
  bool isTitleShowing() const { return _isTitleShowing; }
  bool isPaused() const { return _isPaused; }
  std::int32_t progressMeterMax() const { return _progressMeterMax; }
  std::int32_t progressMeterProgress() const { return _progressMeterProgress; }
  double barYHidden() const { return BAR_Y_HIDDEN; }
  double progressMeterWidth() const { return _progressMeterWidth; }
  const ModalDialogPtr& destroyDialog() const { return _destroyDialog; }
  // Goes straight through _stageCarpenter, so call it only while the carpenter exists.
  platform::DisplayObjectPtr part(const std::string& id) const { return _stageCarpenter->getById(id); }
  const ActivatableButtonPtr& pauseButton() const { return _pauseButton; }
  const ActivatableButtonPtr& helpButton() const { return _helpButton; }
  const platform::TextFieldPtr& timerText() const { return _timerText; }
  const platform::TextFieldPtr& titleText() const { return _titleText; }
  const platform::JugglerPtr& juggler() const { return _juggler; }

  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

protected:
  // An override in a subclass is not reached from this class's constructor or destructor, where
  // virtual calls stop at this class.
  virtual void resetProgressBar(double time);

private:
  // Static, so it depends on its arguments alone; that is why the hidden y is passed in and not
  // read from BAR_Y_HIDDEN.
  static platform::Value plan(double viewWidth, double fullWidth, double stripX, double hiddenY);
  ActivatableButtonPtr makeButton(const std::string& picture, double x, std::function<void()> onPush);
  platform::TweenPtr tween(const platform::DisplayObjectPtr& target, double time, const std::string& property,
                           double value, std::function<void()> onComplete = {});
  SceneContents* contentScene() const;
  void dispatchOnScene(SceneContents* scene, const std::string& type);

  // Being const, it must be set in the constructor's initializer list. It is the first member
  // declared, so the initializers of later members may use it.
  const double BAR_Y_HIDDEN;
  platform::JugglerPtr _juggler;
  bool _isBarShowing = false, _isTimerShowing = false, _isTitleShowing = false;
  std::unique_ptr<StageCarpenter> _stageCarpenter;
  std::shared_ptr<platform::DisplayObjectContainer> _headerBarSprite, _progressMeterSprite, _headerBarButtonsSprite,
      _timerSprite, _progressMeterBody, _progressMeterMarks;
  platform::TextFieldPtr _timerText, _titleText;
  platform::DisplayObjectPtr _progressMeterGlitterSprite, _headerBg;
  platform::ImagePtr _progressMeterContentSprite;
  double _progressMeterWidth = 0;
  std::function<void()> _customPauseButtonHandler;
  HelpHandler _customHelpButtonHandler;
  ModalDialogPtr _destroyDialog;
  bool _isSceneReading = false;
  double timeMax = 0;
  std::int32_t _progressMeterMax = 0, _progressMeterProgress = 0;
  platform::TweenPtr _progressMeterTween;
  // Starts at -1, which no filled share of a meter can equal, so a first ratio of 0 still differs
  // from the stored value.
  double _progressMeterRatio = -1;
  bool _glittering = false;
  double _glitterPhase = 0;
  bool _isPaused = false;
  bool _isTimerHidedByTitle = false;
  // Declared before _life and therefore destroyed after it: members go in reverse order, so _life
  // ends while the buttons, tweens and sprites still exist.
  ActivatableButtonPtr _pauseButton, _helpButton;
  // Ends with the bar: its tweens' and dialogs' callbacks do nothing after.
  Lifetime _life;
};

using CommonHeaderBarPtr = std::shared_ptr<CommonHeaderBar>;

}  // namespace lexoria
