/*
 * Builds and animates the bar across the top of a scene: a progress meter that can give way to a
 * title, a timer, and pause and help buttons. plan describes the tree, the constructor has the
 * stage carpenter build it and picks out the parts by id, and reset returns them to the hidden
 * state from which show slides the bar in. Movement runs on the juggler, where the bar itself also
 * stands while its glitter is visible. Delayed callbacks are guarded by _life because they capture
 * the bar. The buttons can pause the scene until their dialog resumes it.
 */
#include "chrome/CommonHeaderBar.h"

#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/text/TypeWriter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "control/ChromeArt.h"
#include "control/ColoredSprite.h"
#include "dialog/PauseModalDialog.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/Quad.h"
#include "shell/SceneContents.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr double kStripHeight = 149;
constexpr double kGlitterPeriod = 2;

// Where the strip's parts stand: the progress meter (its bar above the body's origin, the glitter
// pivoted at its right end), the title right of it, the timer (its text right of the icon), and
// the corner buttons' centres.
constexpr struct {
  Placement meterBody{35, 74};
  Box meterBar{1300, 41};
  double meterBarY = -25, glitterWidth = 20;
  Placement title{186, 71};
  double titleRoomLeft = 372, titleMaxHeight = 120;
  Placement timer{1383, 74};
  Box timerIcon{60, 60};
  double timerIconY = -4;
  Placement timerText{77, -4};
  double timerTextMax = 150;
  double pauseCentreX = 2126.5, helpCentreX = 1973, buttonsCentreY = 72.5;
  // A question's mark on the meter, from just left of its point.
  double markWidth = 6, markLeftOfPoint = 5;
} AT;

// The defaults apply when there is no application view: a width of 2208 and no offsets.
struct ViewGeometry {
  double width = 2208, fullWidth = 2208, left = 0, fullLeft = 0, fullTop = 0;
};

ViewGeometry viewGeometry() {
  ViewGeometry g;
  if (const auto& v = ApplicationView::view()) {
    g.width = v->width();
    g.fullWidth = v->fullWidth();
    g.left = v->left();
    g.fullLeft = v->fullLeft();
    g.fullTop = v->fullTop();
  }
  return g;
}

// A picture of the asset groups, or a plain block of the given size and colour while it is missing.
Value picture(const char* name, double w, double h, std::uint32_t argb, const char* pivotX = nullptr,
              const char* pivotY = nullptr) {
  // The texture is looked up when the returned function is called, not when the plan is written.
  // The lambda copies the pointers and not the characters, so the name and the pivots must outlive
  // the plan, as string literals do.
  return Value::function([=](const std::vector<Value>&) -> Value {
    auto tex = ChromeArt::findOr(name, static_cast<int>(w), static_cast<int>(h), argb);
    auto img = make<Image>(tex);
    if (pivotX) Util::setPivotX(*img, pivotX);
    if (pivotY) Util::setPivotY(*img, pivotY);
    return Value::reference(img);
  });
}

Value container(const char* id, Value start, Value inner) {
  return Value{{"id", id}, {"inner", std::move(inner)}, {"start", std::move(start)}};
}

}  // namespace

// Only describes the tree; the display objects are made when the carpenter runs the creators. The
// constructor looks parts up by the ids written here, so an id has to be changed in both places.
Value CommonHeaderBar::plan(double viewWidth, double fullWidth, double stripX, double hiddenY) {
  Value meterBody = Value::array({
      Value{{"creator", picture("common_header_bar_bg", AT.meterBar.width, AT.meterBar.height, 0xFF5A4E49)},
            {"x", 0},
            {"y", AT.meterBarY}},
      Value{{"id", "progressMeterContent"},
            {"creator", picture("common_header_filled_bar", AT.meterBar.width, AT.meterBar.height, 0xFFFED350)},
            {"x", 0},
            {"y", AT.meterBarY}},
      Value{{"id", "progressMeterGlitter"},
            {"creator", Value::function([](const std::vector<Value>&) -> Value {
               auto glitter = make<ColoredSprite>(0xFFFFFF, AT.glitterWidth, AT.meterBar.height);
               glitter->setPivot(AT.glitterWidth, 0);
               return Value::reference(glitter);
             })},
            {"start", Value{{"x", 0}, {"y", AT.meterBarY}, {"alpha", 0.5}, {"visible", false}}}},
      container("progressMeterMarks", Value{{"x", 0}, {"y", AT.meterBarY}, {"alpha", 0.0847}}, Value::array()),
  });
  Value meter = Value::array({
      Value{{"id", "headerBg"},
            {"creator", Value::function([fullWidth](const std::vector<Value>&) -> Value {
               return Value::reference(make<ColoredSprite>(0x3F3430, fullWidth, kStripHeight));
             })},
            {"x", stripX},
            {"y", 0}},
      Value{{"id", "progressMeterBody"}, {"inner", meterBody}, {"x", AT.meterBody.x}, {"y", AT.meterBody.y}},
      Value{{"id", "titleText"},
            {"text", " "},
            {"baseStyle", TypeWriter::STYLE_HEADERTITLE},
            {"maxWidth", viewWidth - AT.titleRoomLeft},
            {"maxHeight", AT.titleMaxHeight},
            {"pivotX", "left"},
            {"pivotY", "center"},
            {"start", Value{{"x", AT.title.x}, {"y", AT.title.y}}}},
  });
  Value timer = Value::array({
      Value{{"creator", picture("common_header_icon_timer", AT.timerIcon.width, AT.timerIcon.height, 0xFFFFFFFF, nullptr,
                                "center")},
            {"x", 0},
            {"y", AT.timerIconY}},
      Value{{"id", "timerText"},
            {"text", "0"},
            {"baseStyle", TypeWriter::STYLE_HEADERTIMER},
            {"maxWidth", AT.timerTextMax},
            {"maxHeight", AT.timerTextMax},
            {"pivotX", "left"},
            {"pivotY", "center"},
            {"start", Value{{"x", AT.timerText.x}, {"y", AT.timerText.y}}}},
  });
  Value bar = Value::array({
      container("ProgressMeter", Value{{"x", 0}, {"y", 0}, {"visible", false}}, meter),
      container("HeaderBarButtons", Value{{"x", 0}, {"y", 0}, {"visible", false}}, Value::array()),
      container("Timer", Value{{"x", AT.timer.x}, {"y", AT.timer.y}, {"visible", false}}, timer),
  });
  return Value::array({container("HeaderBar", Value{{"x", 0}, {"y", hiddenY}}, bar)});
}

// The hidden position is one strip height above the top of the full view, -149 when fullTop is 0.
// Without a juggler from the caller the current engine's is used; if there is none either, tweens
// are made but nothing here advances them.
CommonHeaderBar::CommonHeaderBar(Scene& scene, JugglerPtr juggler)
    : BAR_Y_HIDDEN(viewGeometry().fullTop - kStripHeight), _juggler(std::move(juggler)) {
  if (!_juggler && Engine::current()) _juggler = Engine::current()->jugglerPtr();
  ViewGeometry g = viewGeometry();
  // The strip's x is the full view's left edge seen from the view's own left edge. With fullLeft
  // at -100 and left at 0 it starts at -100, so the background also covers the margin beside the
  // view.
  _stageCarpenter = std::make_unique<StageCarpenter>(plan(g.width, g.fullWidth, g.fullLeft - g.left, BAR_Y_HIDDEN));
  // A temporary root for the carpenter: the bar's sprite moves from it to this object further
  // down.
  auto holder = make<Sprite>();
  _stageCarpenter->create(holder, &scene);
  auto container = [this](const char* id) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(_stageCarpenter->getById(id));
  };
  _headerBarSprite = container("HeaderBar");
  _progressMeterSprite = container("ProgressMeter");
  _headerBarButtonsSprite = container("HeaderBarButtons");
  _timerSprite = container("Timer");
  _progressMeterBody = container("progressMeterBody");
  _progressMeterMarks = container("progressMeterMarks");
  _timerText = std::dynamic_pointer_cast<TextField>(_stageCarpenter->getById("timerText"));
  _titleText = std::dynamic_pointer_cast<TextField>(_stageCarpenter->getById("titleText"));
  _progressMeterGlitterSprite = _stageCarpenter->getById("progressMeterGlitter");
  _progressMeterContentSprite = std::dynamic_pointer_cast<Image>(_stageCarpenter->getById("progressMeterContent"));
  _headerBg = _stageCarpenter->getById("headerBg");
  addChild(_headerBarSprite);
  // Taken from the texture and not from the sprite, whose width changes with the ratio. Fill
  // widths, marks and glitter are all shares of this value.
  _progressMeterWidth = _progressMeterContentSprite->texture()->width();

  // Both buttons belong to the scene's buttons: the scene switches them with its others.
  _pauseButton = makeButton("header_btn_close", AT.pauseCentreX, [this] { pauseButtonPushed(); });
  _helpButton = makeButton("header_btn_help", AT.helpCentreX, [this] { helpButtonPushed(); });
  scene.registerButtons(_pauseButton);
  scene.registerButtons(_helpButton);

  const std::string name = scene.className();
  // The suffix has 14 characters and must stand at the very end, so a class whose name merely
  // begins with SceneReading does not match. advanceTime uses the flag to blink the timer.
  _isSceneReading = name.size() >= 14 && name.compare(name.size() - 14, 14, "::SceneReading") == 0;
}

// Tweens and dialogs may still hold callbacks that capture this object; the life they are guarded
// by ends here.
CommonHeaderBar::~CommonHeaderBar() { _life.end(); }

// A missing picture is replaced by a plain 130 by 130 block, and only that block, created for this
// one button, gets the disposeTexture call. The pivot is the middle of the texture, so x is the
// button's centre.
ActivatableButtonPtr CommonHeaderBar::makeButton(const std::string& name, double x, std::function<void()> onPush) {
  auto tex = ChromeArt::find(name);
  bool drawn = !tex;
  if (drawn) tex = Texture::fromColor(130, 130, 0xFF5A4E49);
  auto b = make<ActivatableButton>(tex);
  if (drawn) b->disposeTexture();
  b->setPivot(tex->width() / 2, tex->height() / 2);
  b->setPosition(x, AT.buttonsCentreY);
  b->setListener(makeListener([onPush](Event&) { onPush(); }));
  _headerBarButtonsSprite->addChild(b);
  // Touches reach the button only through touchable containers.
  Util::setTouchable(*b);
  return b;
}

// Content scenes get their bar through this factory, so it has to be installed before a scene asks
// for one.
void CommonHeaderBar::installAsContentSceneHeaderBar() {
  SceneContents::setHeaderBarFactory([](SceneContents& scene, std::shared_ptr<PausableJuggler> juggler) {
    return std::static_pointer_cast<ContentsHeaderBar>(make<CommonHeaderBar>(scene, std::move(juggler)));
  });
}

// Does nothing when the current scene is not a content scene or its header bar is of another
// class.
void CommonHeaderBar::bringCurrentHeaderBarFrontest() {
  auto* scene = dynamic_cast<SceneContents*>(StoryBoard::getCurrentScene().get());
  if (!scene) return;
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(scene->headerBar())) bar->bringFrontest();
}

// Animates one property of one target. The guard is added here, so callers can pass lambdas that
// capture this. Earlier tweens of the target keep running; a caller that must stop them calls
// removeTweens first.
TweenPtr CommonHeaderBar::tween(const DisplayObjectPtr& target, double time, const std::string& property,
                                double value, std::function<void()> onComplete) {
  auto t = make<Tween>(target, time);
  t->animate(property, value);
  if (onComplete) {
    t->setOnComplete(_life.guard(std::move(onComplete)));
  }
  if (_juggler) _juggler->add(t);
  return t;
}

// --- Showing ----------------------------------------------------------------------------------

void CommonHeaderBar::reset() {
  // The carpenter's start comes first, so the explicit values below have the last word.
  _stageCarpenter->start();
  // A slide still under way would move the bar away from the hidden position set below.
  if (_juggler) _juggler->removeTweens(_headerBarSprite.get());
  _isBarShowing = false;
  _headerBarSprite->setY(BAR_Y_HIDDEN);
  _progressMeterSprite->setVisible(false);
  _headerBarButtonsSprite->setVisible(false);
  _isTimerShowing = false;
  _timerSprite->setScaleY(0);
  _timerSprite->setVisible(false);
  _isTitleShowing = false;
  _titleText->setScaleY(0);
  _titleText->setVisible(false);
  _progressMeterBody->setScaleY(1);
  _progressMeterBody->setVisible(true);
}

// A bar already showing ignores the call, so a running slide is not restarted and showButtonsOnly
// counts only in the call that opens the bar.
void CommonHeaderBar::show(bool withTransition, bool showButtonsOnly) {
  if (_isBarShowing) return;
  _isBarShowing = true;
  _progressMeterSprite->setVisible(!showButtonsOnly);
  _headerBarButtonsSprite->setVisible(true);
  if (_juggler) _juggler->removeTweens(_headerBarSprite.get());
  if (withTransition)
    tween(_headerBarSprite, TRANSITION_TIME, "y", BAR_Y_SHOWN);
  else
    _headerBarSprite->setY(BAR_Y_SHOWN);
}

void CommonHeaderBar::hide(bool withTransition) {
  if (!_isBarShowing) return;
  _isBarShowing = false;
  if (_juggler) _juggler->removeTweens(_headerBarSprite.get());
  // With a transition this waits for the end of the slide, so the meter and buttons stay visible
  // on the way out. If show comes in between, it removes the tween and this step with it.
  auto groupsOff = [this] {
    _progressMeterSprite->setVisible(false);
    _headerBarButtonsSprite->setVisible(false);
  };
  if (withTransition) {
    tween(_headerBarSprite, TRANSITION_TIME, "y", BAR_Y_HIDDEN, groupsOff);
  } else {
    _headerBarSprite->setY(BAR_Y_HIDDEN);
    groupsOff();
  }
}

void CommonHeaderBar::bringFrontest() {
  // The last child is drawn on top. A bar without a parent stays as it is.
  if (auto* p = parent()) p->setChildIndex(self(), p->numChildren() - 1);
}

void CommonHeaderBar::setColor(std::uint32_t rgb) {
  if (auto bg = std::dynamic_pointer_cast<ColoredSprite>(_headerBg)) bg->setColor(rgb);
}

void CommonHeaderBar::showTimer(bool withTransition) {
  if (_isTimerShowing) return;
  _isTimerShowing = true;
  _timerSprite->setVisible(true);
  // This also drops the completion step of an unfinished hideTimer, which would otherwise make the
  // timer invisible after it was shown again.
  if (_juggler) _juggler->removeTweens(_timerSprite.get());
  if (withTransition) {
    _timerSprite->setScaleY(0);
    tween(_timerSprite, TRANSITION_TIME, "scaleY", 1);
  } else {
    _timerSprite->setScaleY(1);
  }
}

void CommonHeaderBar::hideTimer(bool withTransition) {
  if (!_isTimerShowing) return;
  _isTimerShowing = false;
  if (_juggler) _juggler->removeTweens(_timerSprite.get());
  if (withTransition) {
    tween(_timerSprite, TRANSITION_TIME, "scaleY", 0, [this] { _timerSprite->setVisible(false); });
  } else {
    _timerSprite->setScaleY(0);
    _timerSprite->setVisible(false);
  }
}

void CommonHeaderBar::setTimeMax(double seconds) {
  timeMax = seconds;
  setTime(seconds);
}

void CommonHeaderBar::setTime(double seconds) {
  // Rounded up, so that 0 appears only when the time is used up: 0.2 still shows 1. advanceTime
  // compares the text with "0" to start the blinking.
  _timerText->setText(std::to_string(static_cast<long long>(std::ceil(seconds))));
}

void CommonHeaderBar::changeTimerText() {
  _timerText->setColor(0xFF0000);
  _timerText->setFontSize(120);
}

void CommonHeaderBar::resetTimerText() {
  // The blinking in advanceTime may have left the timer half transparent, so its alpha is restored
  // along with the colour and size.
  _timerSprite->setAlpha(1);
  _timerText->setColor(0xFFFFFF);
  _timerText->setFontSize(59.6);
}

// --- Title ------------------------------------------------------------------------------------

void CommonHeaderBar::showTitle(const std::string& text, const std::string& align, bool withTransition) {
  _isTimerHidedByTitle = _isTimerShowing;
  if (_isTimerShowing) hideTimer(withTransition);
  // Holds its own copies of the text and alignment, because with a transition it runs from a
  // tween's completion, after this method has returned.
  auto setText = [this, text, align] {
    _titleText->setText(text);
    _titleText->setHAlign(align);
  };
  // With a title already up only its text changes, and the same text is left alone. Closing and
  // opening each take a full TRANSITION_TIME here, twice as long as bringing up a first title.
  if (_isTitleShowing) {
    if (_titleText->text() == text) return;
    if (withTransition) {
      tween(_titleText, TRANSITION_TIME, "scaleY", 0, [this, setText] {
        setText();
        tween(_titleText, TRANSITION_TIME, "scaleY", 1);
      });
    } else {
      setText();
    }
    return;
  }
  _isTitleShowing = true;
  if (withTransition) {
    // The meter closes in the first half of TRANSITION_TIME and the title opens in the second. The
    // text is set in between, while neither can be seen.
    tween(_progressMeterBody, TRANSITION_TIME / 2, "scaleY", 0, [this, setText] {
      _progressMeterBody->setVisible(false);
      setText();
      _titleText->setScaleY(0);
      _titleText->setVisible(true);
      tween(_titleText, TRANSITION_TIME / 2, "scaleY", 1);
    });
  } else {
    _progressMeterBody->setScaleY(0);
    _progressMeterBody->setVisible(false);
    setText();
    _titleText->setScaleY(1);
    _titleText->setVisible(true);
  }
}

void CommonHeaderBar::hideTitle(bool withTransition) {
  if (_isTimerHidedByTitle) showTimer(withTransition);
  if (!_isTitleShowing) return;
  _isTitleShowing = false;
  if (withTransition) {
    // The swap of showTitle in reverse: the title closes first, then the meter opens from scale 0
    // in the other half of the time.
    tween(_titleText, TRANSITION_TIME / 2, "scaleY", 0, [this] {
      _titleText->setVisible(false);
      _progressMeterBody->setScaleY(0);
      _progressMeterBody->setVisible(true);
      tween(_progressMeterBody, TRANSITION_TIME / 2, "scaleY", 1);
    });
  } else {
    _titleText->setScaleY(0);
    _titleText->setVisible(false);
    _progressMeterBody->setScaleY(1);
    _progressMeterBody->setVisible(true);
  }
}

void CommonHeaderBar::setTitleOffset(double x) { _titleText->setX(x); }

// --- Meter ------------------------------------------------------------------------------------

void CommonHeaderBar::setProgressMeterRatio(double r) {
  _progressMeterRatio = r;
  double w = std::floor(r * _progressMeterWidth);
  _progressMeterContentSprite->setWidth(w);
  _progressMeterGlitterSprite->setX(w);
  // Cut at r, not squeezed.
  _progressMeterContentSprite->setTexCoords(1, {r, 0});
  // Vertices 1 and 3 are the right-hand corners; the left ones keep their texture coordinates.
  _progressMeterContentSprite->setTexCoords(3, {r, 1});
}

// Glittering moves the bar's target one question ahead, so the bar has to be worked out again
// after a switch.
void CommonHeaderBar::setGlittering(bool g) {
  _glittering = g;
  resetProgressBar(0);
}

void CommonHeaderBar::setProgressMax(std::int32_t maxNumber) {
  _progressMeterMax = maxNumber;
  _progressMeterMarks->removeChildren(0, -1, true);
  // Marks stand only between questions, not at the ends. With 4 questions on a 1300 wide meter the
  // points are 325, 650 and 975, and the marks start at 320, 645 and 970.
  for (std::int32_t k = 1; k < maxNumber; ++k) {
    auto mark = make<Quad>(AT.markWidth, AT.meterBar.height, 0xFFFFFF);
    mark->setAlpha(0.6);
    mark->setX(std::floor(k * _progressMeterWidth / maxNumber) - AT.markLeftOfPoint);
    mark->setTouchable(false);
    _progressMeterMarks->addChild(mark);
  }
  // The glitter is as wide as one question's share, 325 of 1300 for 4 questions. The check keeps a
  // maximum of 0 out of the division.
  if (maxNumber > 0) {
    double w = std::floor(_progressMeterWidth / maxNumber);
    _progressMeterGlitterSprite->setWidth(w);
    _progressMeterGlitterSprite->setPivotX(w);  // pivoted at its top-right corner
  }
  setProgress(0);
}

void CommonHeaderBar::addProgress(std::int32_t add, double time) {
  _progressMeterProgress += add;
  resetProgressBar(time);
}

void CommonHeaderBar::setProgress(std::int32_t progress, double time) {
  _progressMeterProgress = progress;
  resetProgressBar(time);
}

// Works out the fill from progress p and maximum n. Below the maximum it is p / n, or (p + 1) / n
// while glittering, so that the glitter lies over the current question: for p 2 and n 5 that is
// 0.4 or 0.6. At the maximum the bar is full, also when both are 0, and beyond it the bar is
// empty.
void CommonHeaderBar::resetProgressBar(double time) {
  const std::int32_t p = _progressMeterProgress, n = _progressMeterMax;
  double target = 1;
  bool glitter = false;
  if (p < n) {
    glitter = _glittering;
    target = static_cast<double>(_glittering ? p + 1 : p) / n;
  } else if (p > n) {
    target = 0;
  }
  bool running = _progressMeterTween && !_progressMeterTween->isComplete();
  // A running tween is replaced even if the ratio happens to equal the new target at this moment,
  // because it would carry on to its old one.
  if (running || _progressMeterRatio != target) {
    if (_progressMeterTween && _juggler) _juggler->remove(_progressMeterTween.get());
    auto t = make<Tween>(self(), time);
    t->animate("progressMeterRatio", target);
    t->setOnComplete(_life.guard([this, target] {
      setProgressMeterRatio(target);  // exactly, whatever the tween's arithmetic left
      _progressMeterTween.reset();
    }));
    _progressMeterTween = t;
    if (_juggler) _juggler->add(t);
  }
  // The bar joins the juggler when the glitter appears and leaves it when the glitter goes. Acting
  // only on a change keeps it from being added again at every progress step.
  if (_progressMeterGlitterSprite->visible() != glitter) {
    auto animatable = std::dynamic_pointer_cast<IAnimatable>(self());
    if (_juggler) {
      if (glitter)
        _juggler->add(animatable);
      else
        _juggler->remove(this);
    }
    _progressMeterGlitterSprite->setVisible(glitter);
  }
}

// The phase wraps at 2 seconds, one full sine wave. Alpha swings around 0.4: it peaks at 0.65 at
// phase 0.5 and falls to 0.15 at phase 1.5.
void CommonHeaderBar::advanceTime(double seconds) {
  _glitterPhase = std::fmod(_glitterPhase + seconds, kGlitterPeriod);
  double alpha = 0.4 + 0.25 * std::sin(_glitterPhase * M_PI);
  _progressMeterGlitterSprite->setAlpha(alpha);
  // In a SceneReading the timer blinks in step with the glitter while it shows 0.
  if (_isSceneReading && _timerText->text() == "0") _timerSprite->setAlpha(alpha);
}

// The tween made in resetProgressBar finds the ratio by this name; other names go on to the base
// class.
bool CommonHeaderBar::getNumber(std::string_view name, double& out) const {
  if (name == "progressMeterRatio") {
    out = _progressMeterRatio;
    return true;
  }
  return ContentsHeaderBar::getNumber(name, out);
}

// Each step of the meter's tween lands here, so fill, texture cut and glitter move together.
bool CommonHeaderBar::setNumber(std::string_view name, double value) {
  if (name == "progressMeterRatio") {
    setProgressMeterRatio(value);
    return true;
  }
  return ContentsHeaderBar::setNumber(name, value);
}

// --- Buttons and the pause and help protocols -------------------------------------------------

void CommonHeaderBar::activateButtons() {
  _pauseButton->activate(true);
  _helpButton->activate(true);
}

void CommonHeaderBar::deactivateButtons() {
  _pauseButton->deactivate(true);
  _helpButton->deactivate(true);
}

// Looks the scene up anew on each call, so a dialog's callback acts on the scene that is current
// by then. The result is null when that is not a content scene, which dispatchOnScene accepts.
SceneContents* CommonHeaderBar::contentScene() const {
  return dynamic_cast<SceneContents*>(StoryBoard::getCurrentScene().get());
}

void CommonHeaderBar::dispatchOnScene(SceneContents* scene, const std::string& type) {
  if (scene) scene->dispatchEventWith(type);
}

void CommonHeaderBar::pauseButtonPushed() {
  // Both buttons share this flag, so a second push, or a push on the other button, cannot open
  // another dialog on top.
  if (_isPaused) return;
  // A custom handler replaces everything below: the tap sound, the events, the paused flag and the
  // dialog.
  if (_customPauseButtonHandler) {
    _customPauseButtonHandler();
    return;
  }
  UIFactory::tapSound();
  SceneContents* scene = contentScene();
  dispatchOnScene(scene, SceneContents::PAUSE_PAUSED);
  dispatchOnScene(scene, EVENT_SCROLL_LOCK);
  _isPaused = true;
  // onQuit needs the dialog, which is created only after it, so it gets a shared slot that is
  // filled later. The slot is weak so that the dialog does not keep itself alive through its own
  // callback.
  std::shared_ptr<std::weak_ptr<PauseModalDialog>> held = std::make_shared<std::weak_ptr<PauseModalDialog>>();
  auto onContinue = _life.guard(UIFactory::tapped([this] {
    // Cleared before the events go out, so their listeners already find the bar unpaused.
    _isPaused = false;
    SceneContents* s = contentScene();
    dispatchOnScene(s, EVENT_SCROLL_UNLOCK);
    dispatchOnScene(s, SceneContents::PAUSE_RESUMED);
  }));
  // Quitting leaves _isPaused set, so the bar does not open another dialog while the scene is
  // being left. The dialog is kept in _destroyDialog and dismissed in dispose.
  auto onQuit = _life.guard(UIFactory::tapped([this, held] {
    SceneContents* s = contentScene();
    dispatchOnScene(s, EVENT_SCROLL_UNLOCK);
    if (!s) return;
    auto dialog = held->lock();
    _destroyDialog = dialog;
    s->deactivateButtons();
    if (dialog) dialog->deactivateButtons();
    dispatchOnScene(s, SceneContents::PAUSE_EXITED);
  }));
  auto dialog = std::make_shared<PauseModalDialog>(Value{{"isExitable", scene ? scene->isExitable() : false}},
                                                   onContinue, onQuit, true);
  *held = dialog;
  dialog->start();
}

void CommonHeaderBar::helpButtonPushed() {
  // Without a help handler there is no dialog to resume from: the button does nothing.
  if (_isPaused || !_customHelpButtonHandler) return;
  UIFactory::tapSound();
  SceneContents* scene = contentScene();
  dispatchOnScene(scene, SceneContents::PAUSE_PAUSED);
  _isPaused = true;
  dispatchOnScene(scene, EVENT_SCROLL_LOCK);
  HelpDialogPtr dialog = _customHelpButtonHandler();
  // The pause was announced before the handler ran, so when no dialog comes back it is undone
  // here; otherwise the scene would stay paused with nothing to resume it.
  if (!dialog) {
    _isPaused = false;
    dispatchOnScene(scene, EVENT_SCROLL_UNLOCK);
    dispatchOnScene(scene, SceneContents::PAUSE_RESUMED);
    return;
  }
  // Set before the dialog starts, so that no dismissal is missed.
  dialog->setOnDismissed(_life.guard([this] {
    SceneContents* s = contentScene();
    dispatchOnScene(s, EVENT_SCROLL_UNLOCK);
    _isPaused = false;
    dispatchOnScene(s, SceneContents::PAUSE_RESUMED);
  }));
  dialog->start();
}

// Drops the custom handlers with whatever they captured and dismisses a dialog left over from
// quitting. The bar and its meter tween then leave the juggler, which would otherwise go on
// advancing them, before the base class is disposed.
void CommonHeaderBar::dispose() {
  _customPauseButtonHandler = nullptr;
  _customHelpButtonHandler = nullptr;
  if (_destroyDialog) _destroyDialog->dismiss();
  _destroyDialog.reset();
  if (_juggler) {
    _juggler->remove(this);
    if (_progressMeterTween) _juggler->remove(_progressMeterTween.get());
  }
  ContentsHeaderBar::dispose();
}

}  // namespace lexoria
