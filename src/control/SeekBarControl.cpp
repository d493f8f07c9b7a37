/*
 * Keeps a seek bar's display in step with a player. Playing, stopping and seeking act on the
 * player and then call update, which reads the state back rather than assuming it. While the
 * player plays, the bar sits in the juggler, whose ticks run update again; a drag moves the cursor
 * and seeks on release.
 */
#include "control/SeekBarControl.h"

#include "WyPlatform/text/TypeWriter.h"
#include "platform/display/input/TouchEvent.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<SeekBarControl> SeekBarControl::create(double width, std::shared_ptr<SeekableSpeechPlayer> player,
                                                       JugglerPtr juggler) {
  // build waits until construction is done because its update may call self(), which needs the
  // owning pointer.
  auto bar = make<SeekBarControl>(width, std::move(player), std::move(juggler));
  bar->build();
  return bar;
}

SeekBarControl::SeekBarControl(double width, std::shared_ptr<SeekableSpeechPlayer> player, JugglerPtr juggler)
    : SeekBarBase(width, std::move(player)), _juggler(std::move(juggler)) {}

SeekBarControl::~SeekBarControl() = default;

void SeekBarControl::build() {
  makeBars("bg_seekbar_bar", "bg_seekbar_played", 40, 64, BAR_X, 0, 44);
  _timeLabel = TypeWriter::textField("00:00", TypeWriter::STYLE_CENTERINBOX, Value{{"size", 29.8}}, 103, 44);
  _timeLabel->setTouchable(false);
  addChild(_timeLabel);
  makeButtonsAndCursor("btn_seekbar_play", "btn_seekbar_stop", {17, 22}, [this] { stop(); }, "bg_seekbar_cursor",
                       {CURSOR_OFFSET, 22});
  geometryChanged();
  update();
}

void SeekBarControl::geometryChanged() {
  // At width 500 the bar is 347 wide and ends at 397, where the label begins; a cursorRange of 303
  // keeps the cursor's centre 22 inside both ends.
  sizeBars(_width - 153);
  if (_timeLabel) _timeLabel->setX(_width - 103);
}

void SeekBarControl::play() {
  if (_player) _player->play();
  update();
}

void SeekBarControl::stop() {
  if (_player) _player->stop();
  update();
}

void SeekBarControl::seekTo(double ratio) {
  if (_player) _player->seekTo(ratio);
  update();
}

void SeekBarControl::update() {
  followPlayer(CURSOR_OFFSET, cursorRange(), BAR_X);
  bool playing = _player && _player->isPlaying();
  showPlayButton(playing);
  // _playingLook remembers whether the bar has joined the juggler, so it is added and removed once
  // per change of state.
  if (playing && !_playingLook) {
    _playingLook = true;
    if (_juggler) _juggler->add(std::dynamic_pointer_cast<IAnimatable>(self()));
  } else if (!playing && _playingLook) {
    _playingLook = false;
    if (_juggler) _juggler->remove(this);
  }
  showRemainingTime();
}

void SeekBarControl::advanceTime(double) { update(); }

void SeekBarControl::onTouchBarCursor(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || !_active) return;
  for (const auto& touch : te->getTouches(_cursor.get())) {
    if (touch->phase() == TouchPhase::BEGAN) {
      _seeking = true;
      if (_onTouchStart) _onTouchStart(e);
      if (_juggler) tweenCursor(*_juggler, 1.5);
    } else if (touch->phase() == TouchPhase::MOVED) {
      moveCursorBy(touch->globalX() - touch->previousGlobalX(), CURSOR_OFFSET, cursorRange());
    } else if (touch->phase() == TouchPhase::ENDED) {
      // Cleared before seekTo, whose update would otherwise leave the cursor where it was dropped
      // instead of following the player.
      _seeking = false;
      if (_onTouchEnd) _onTouchEnd(e);
      seekTo(cursorRatio(CURSOR_OFFSET, cursorRange()));
      if (_juggler) tweenCursor(*_juggler, 1);
    }
  }
}

void SeekBarControl::dispose() {
  // Leaving the juggler comes before the base is disposed, so no later tick updates a disposed
  // bar.
  if (_juggler) {
    _juggler->remove(this);
    if (_cursor) _juggler->removeTweens(_cursor.get());
  }
  listenToCursor(false);
  SeekBarBase::dispose();
}

}  // namespace lexoria
