/*
 * Builds and moves the parts of a seek bar, leaving measures and playback actions to the subclass.
 * makeBars and makeButtonsAndCursor create the children that later updates work on. The cursor's x
 * is the shared state: followPlayer sets it from the player's ratio and cuts the played bar there,
 * moveCursorBy shifts it during a drag, and cursorRatio turns it back into a ratio for seeking.
 * Drags reach the subclass while the bar is active.
 */
#include "control/SeekBarBase.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/Util.h"
#include "control/ChromeArt.h"
#include "platform/display/animation/Transitions.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Shape.h"
#include "platform/uikit/Scale3Image.h"

namespace lexoria {

using namespace platform;

namespace {

// Stand-ins for missing button and cursor pictures.
DisplayObjectPtr drawnPicture(const std::string& name) {
  // Names are matched by substring, "play" first; one with neither word gets the dot, whose centre
  // at 22, 22 matches the pivot set in seekBarCursor.
  if (name.find("play") != std::string::npos)
    return make<Polygon>(std::vector<Point>{{0, 0}, {30, 17}, {0, 34}}, 0x4A4A4A);
  if (name.find("stop") != std::string::npos) return make<Quad>(28, 28, 0x4A4A4A);
  auto dot = make<Shape>();
  dot->beginFill(0xFFFFFF);
  dot->drawCircle(22, 22, 22);
  dot->beginFill(0x4A90D9);
  dot->drawCircle(22, 22, 15);
  return dot;
}

}  // namespace

SeekBarBase::SeekBarBase(double width, std::shared_ptr<SeekableSpeechPlayer> player)
    : _width(width), _player(std::move(player)) {}

SeekBarBase::~SeekBarBase() = default;

// The width has to be stored first, since geometryChanged takes no argument and lays out from
// _width; update then puts the cursor and clip on the new range.
void SeekBarBase::setWidth(double w) {
  _width = w;
  geometryChanged();
  update();
}

TexturePtr SeekBarBase::picture(const std::string& name) { return ChromeArt::find(name); }

ActivatableButtonPtr SeekBarBase::buttonWithPadding(const std::string& name, double w, double h) {
  auto button = make<ActivatableButton>(
      Texture::fromColor(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), 0x00000000));
  button->disposeTexture();
  auto tex = picture(name);
  DisplayObjectPtr shown = tex ? make<Image>(tex) : drawnPicture(name);
  Util::setPivot(*shown, "center", "center");
  shown->setPosition(w / 2, h / 2);
  shown->setTouchable(false);
  button->contents()->addChild(shown);
  return button;
}

DisplayObjectPtr SeekBarBase::seekBarCursor(const std::string& name, double w, double h) {
  auto cursor = make<Sprite>();
  auto area = make<Quad>(w, h, 0xFFFFFF);
  area->setAlpha(0);
  cursor->addChild(area);
  auto tex = picture(name);
  DisplayObjectPtr shown = tex ? make<Image>(tex) : drawnPicture(name);
  shown->setPivot(22, 22);
  shown->setPosition(w / 2, h / 2);
  shown->setTouchable(false);
  cursor->addChild(shown);
  // With the pivot in the middle, setX places the cursor's centre and tweenCursor scales around
  // it.
  cursor->setPivot(w / 2, h / 2);
  return cursor;
}

void SeekBarBase::makeBars(const std::string& background, const std::string& played, double firstRegion,
                           double stretchedRegion, double x, double y, double clipHeight) {
  auto bar = [&](const std::string& name, std::uint32_t argb) {
    auto tex = picture(name);
    // The fallback is as wide as two end regions plus the middle: 40 and 64 give 40 * 2 + 64 =
    // 144.
    if (!tex) tex = Texture::fromColor(static_cast<int>(firstRegion * 2 + stretchedRegion), 44, argb);
    auto img = make<Scale3Image>(std::make_shared<Scale3Textures>(tex, firstRegion, stretchedRegion));
    img->setTouchable(false);
    return img;
  };
  _background = bar(background, 0xFFD5D5D5);
  _background->setPosition(x, y);
  addChild(_background);
  _played = bar(played, 0xFF4A90D9);
  _playedClip = make<Sprite>();
  _playedClip->setPosition(x, y);
  _playedClip->setTouchable(false);
  _playedClip->addChild(_played);
  _clipHeight = clipHeight;
  // Zero width hides the played part until followPlayer widens it; the height is stored because
  // each new clip rectangle needs it.
  _playedClip->setClipRect(Rectangle{0, 0, 0, clipHeight});
  addChild(_playedClip);
}

void SeekBarBase::makeButtonsAndCursor(const std::string& playName, const std::string& stopName, Point buttons,
                                       std::function<void()> onStop, const std::string& cursorName, Point cursor) {
  _playButton = buttonWithPadding(playName, BUTTON_SIZE, BUTTON_SIZE);
  _stopButton = buttonWithPadding(stopName, BUTTON_SIZE, BUTTON_SIZE);
  for (auto& b : {_playButton, _stopButton}) {
    b->setPivot(BUTTON_SIZE / 2, BUTTON_SIZE / 2);
    b->setPosition(buttons.x, buttons.y);
    addChild(b);
  }
  _stopButton->setVisible(false);
  _playButton->setListener(makeListener([this](Event&) { play(); }));
  _stopButton->setListener(makeListener([onStop](Event&) { onStop(); }));
  _cursor = seekBarCursor(cursorName, BUTTON_SIZE, BUTTON_SIZE);
  _cursor->setPosition(cursor.x, cursor.y);
  addChild(_cursor);
}

void SeekBarBase::sizeBars(double width) {
  if (_background) _background->setWidth(width);
  if (_played) _played->setWidth(width);
}

double SeekBarBase::playedWidth() const {
  return _playedClip && _playedClip->clipRect() ? _playedClip->clipRect()->width : 0;
}

// With offset 72, range 300 and clipOrigin 50, a ratio of 0.5 puts the cursor at 222 and makes the
// clip 172 wide. During a drag the cursor keeps its place while the clip still follows it. Without
// a player the ratio is 0.
void SeekBarBase::followPlayer(double offset, double range, double clipOrigin) {
  if (!_cursor) return;
  double ratio = _player ? _player->currentRatio() : 0;
  if (!_seeking) _cursor->setX(ratio * range + offset);
  if (_playedClip) _playedClip->setClipRect(Rectangle{0, 0, std::max(0.0, _cursor->x() - clipOrigin), _clipHeight});
}

// range must not be negative, because std::clamp needs its lower bound at or below the upper one.
void SeekBarBase::moveCursorBy(double dx, double offset, double range) {
  _cursor->setX(std::clamp(_cursor->x() + dx, offset, offset + range));
}

// Reverses followPlayer: a cursor at 222 with offset 72 and range 300 gives 0.5. An empty or
// negative range gives 0 instead of dividing.
double SeekBarBase::cursorRatio(double offset, double range) const {
  return range > 0 ? std::clamp((_cursor->x() - offset) / range, 0.0, 1.0) : 0;
}

// Rounding up comes before the split, so 61.2 becomes 62 and reads "01:02"; negative times read
// "00:00".
std::string SeekBarBase::timeText(double seconds) {
  int s = static_cast<int>(std::ceil(std::max(0.0, seconds)));
  return Util::paddingZero(s / 60, 2) + ":" + Util::paddingZero(s % 60, 2);
}

void SeekBarBase::showRemainingTime() {
  int s = static_cast<int>(std::ceil(std::max(0.0, _player ? _player->remainingTime() : 0)));
  // The text is set when the whole second changes, not on each call. _lastSeconds starts at 0, so
  // a new label must already read "00:00".
  if (s == _lastSeconds || !_timeLabel) return;
  _timeLabel->setText(timeText(s));
  _lastSeconds = s;
}

void SeekBarBase::showPlayButton(bool playing) {
  if (_stopButton) _stopButton->setVisible(playing);
  if (_playButton) _playButton->setVisible(!playing);
}

void SeekBarBase::tweenCursor(Juggler& juggler, double scale) {
  juggler.removeTweens(_cursor.get());
  auto t = make<Tween>(_cursor, TWEEN_TIME, Transitions::EASE_OUT_BACK);
  t->scaleTo(scale);
  juggler.add(t);
}

// _cursorListener doubles as the attached flag, so repeated calls neither add a second listener
// nor remove a missing one.
void SeekBarBase::listenToCursor(bool on) {
  if (!_cursor) return;
  if (on && !_cursorListener)
    _cursorListener = _cursor->addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouchBarCursor(e); });
  if (!on && _cursorListener) {
    _cursor->removeEventListener(TouchEvent::TOUCH, _cursorListener);
    _cursorListener.reset();
  }
}

void SeekBarBase::activate(bool changeLook) {
  if (_active) return;
  _active = true;
  listenToCursor(true);
  if (_playButton) _playButton->activate(changeLook);
  if (_stopButton) _stopButton->activate(changeLook);
}

void SeekBarBase::deactivate(bool changeLook) {
  if (!_active) return;
  _active = false;
  listenToCursor(false);
  if (_playButton) _playButton->deactivate(changeLook);
  if (_stopButton) _stopButton->deactivate(changeLook);
}

}  // namespace lexoria
