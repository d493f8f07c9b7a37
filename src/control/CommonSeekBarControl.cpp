/*
 * Ties a seek bar's pictures, remaining-time label, buttons and draggable cursor to a speech
 * player. createUI has to run before anything shows, because update returns at once while there is
 * no cursor. From then on the enterFrame listener calls advanceTime, which steps the juggler and
 * then update; the play, stop, seek and touch methods also call update, so their effect shows
 * without waiting for a frame. update compares the player's state and the _seeking flag with
 * _playingLook, and only a difference between them swaps the button and reports to the owner.
 */
#include "control/CommonSeekBarControl.h"

#include "content/sound/SoundManager.h"
#include "platform/display/input/TouchEvent.h"

namespace lexoria {

using namespace platform;

CommonSeekBarControl::CommonSeekBarControl(double width, std::shared_ptr<SeekableSpeechPlayer> player,
                                           ActivationCallback onActivation)
    : SeekBarBase(width, std::move(player)), _juggler(make<PausableJuggler>()),
      _onActivation(std::move(onActivation)) {}

CommonSeekBarControl::~CommonSeekBarControl() = default;

void CommonSeekBarControl::createBar() {
  makeBars(seekBarBGTextureName, seekBarPlayedTextureName, 2, 2, BAR_X, -17, 50);
}

void CommonSeekBarControl::createUI() {
  createBar();
  _timeLabel = make<TextField>(250, 70, "", font.empty() ? FontRegistry::kJapanese : font, fontSize, color);
  _timeLabel->setPosition(50, -30);
  _timeLabel->setTouchable(false);
  addChild(_timeLabel);
  makeButtonsAndCursor(buttonPlayTextureName, buttonStopTextureName, {35, 68}, [this] { replay(); },
                       seekBarCursorTextureName, {CURSOR_OFFSET, 5});
  geometryChanged();
  _seeking = false;
  _playingLook = false;
  _frameListener = addEventListener("enterFrame", [this](Event& e) { advanceTime(e.data().toNumber()); });
}

void CommonSeekBarControl::geometryChanged() {
  // Both the bar size and cursorRange() come from _width: at a width of 1000 the bars get 597 and
  // the cursor can travel 555.
  sizeBars(_width - 403);
  if (_timeLabel) _timeLabel->setX(50);
}

void CommonSeekBarControl::play() {
  // Every other speech and seekable player goes quiet (this bar's own player is dropped from
  // the service's list too, and plays on below).
  SoundManager::resetSpeeches(true);
  if (_player) _player->play();
  update();
}

void CommonSeekBarControl::replay() {
  if (_player) {
    _player->stop();
    _player->seekTo(0);
  }
  update();
}

void CommonSeekBarControl::reset() {
  if (_player) replay();
}

void CommonSeekBarControl::stop(bool removeActiveStatus, bool isPause) {
  if (!_player) return;
  _player->stop(isPause);
  update(removeActiveStatus);
}

void CommonSeekBarControl::seekTo(double ratio) {
  if (_player) _player->seekTo(ratio);
  update();
}

void CommonSeekBarControl::update(bool removeActiveStatus) {
  if (!_cursor) return;
  followPlayer(CURSOR_OFFSET, cursorRange(), BAR_X);
  bool look = (_player && _player->isPlaying()) || _seeking;
  if (look && !_playingLook) {
    _playingLook = true;
    showPlayButton(true);
    if (_onActivation) _onActivation(this);
  } else if (!look && _playingLook) {
    _playingLook = false;
    showPlayButton(false);
    // With removeActiveStatus false the look still changes but the owner is not told, so its last
    // report stays this bar.
    if (removeActiveStatus && _onActivation) _onActivation(nullptr);
  }
  showRemainingTime();
}

void CommonSeekBarControl::advanceTime(double seconds) {
  if (_disposed) return;
  _juggler->advanceTime(seconds);
  update();
}

void CommonSeekBarControl::onTouchBarCursor(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || !_active) return;
  for (const auto& touch : te->getTouches(_cursor.get())) {
    if (touch->phase() == TouchPhase::BEGAN) {
      // Set before stop(), whose update() would otherwise see a halted player, drop the playing
      // look and report null in the middle of a drag.
      _seeking = true;
      if (_onTouchStart) _onTouchStart(e);
      tweenCursor(*_juggler, 1.5);
      stop();
    } else if (touch->phase() == TouchPhase::MOVED) {
      moveCursorBy(touch->globalX() - touch->previousGlobalX(), CURSOR_OFFSET, cursorRange());
      if (_player) _player->seekTo(cursorRatio(CURSOR_OFFSET, cursorRange()));
      update();
    } else if (touch->phase() == TouchPhase::ENDED) {
      _seeking = false;
      if (_onTouchEnd) _onTouchEnd(e);
      double ratio = cursorRatio(CURSOR_OFFSET, cursorRange());
      if (_player) _player->seekTo(ratio);
      tweenCursor(*_juggler, 1);
      // Playback restarts from the sought point without passing through the stopped look, so
      // the owner's last report is this bar; only a release at the very end reports null.
      if (ratio < 1)
        play();
      else
        update();
    }
  }
}

void CommonSeekBarControl::dispose() {
  if (_disposed) return;
  // Raised first, so a second call returns at once and a late advanceTime no longer touches the
  // parts released below.
  _disposed = true;
  if (_player) _player->stop();
  listenToCursor(false);
  if (_frameListener) removeEventListener("enterFrame", _frameListener);
  _juggler->purge();
  _player.reset();
  SeekBarBase::dispose();
}

}  // namespace lexoria
