#pragma once
// What both lines of seek bars share: a play and a stop button in one place, a bar with a
// played part clipped at the cursor, a draggable cursor and the time left as "mm:ss".
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/IActivatable.h"
#include "content/sound/SeekableSpeechPlayer.h"
#include "platform/display/animation/IAnimatable.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class SeekBarBase : public platform::Sprite, public platform::IAnimatable, public IActivatable {
public:
  static constexpr double BUTTON_SIZE = 66;
  static constexpr double TWEEN_TIME = 0.25;
  using TouchListener = std::function<void(platform::Event&)>;

  ~SeekBarBase() override;

  // The bar's width W (width() reads the drawn bounds).
  double barWidth() const { return _width; }
  void setWidth(double w) override;

  bool isActive() const override { return _active; }
  void activate(bool changeLook = true) override;
  void deactivate(bool changeLook = true) override;
  void setOnTouchStartListener(TouchListener f) { _onTouchStart = std::move(f); }
  void setOnTouchEndListener(TouchListener f) { _onTouchEnd = std::move(f); }

  const std::shared_ptr<SeekableSpeechPlayer>& player() const { return _player; }
  bool isSeeking() const { return _seeking; }
  bool inPlayingLook() const { return _playingLook; }
  const platform::TextFieldPtr& timeLabel() const { return _timeLabel; }
  const ActivatableButtonPtr& playButton() const { return _playButton; }
  const ActivatableButtonPtr& stopButton() const { return _stopButton; }
  const platform::DisplayObjectPtr& cursor() const { return _cursor; }
  // Width of the played part's clip.
  double playedWidth() const;

  // Whole seconds rounded up, as minutes and seconds of two digits each.
  static std::string timeText(double seconds);

  virtual void play() = 0;
  virtual void update() = 0;

protected:
  SeekBarBase(double width, std::shared_ptr<SeekableSpeechPlayer> player);

  // The named picture, or null when it is not loaded (the bar then draws a stand-in).
  virtual platform::TexturePtr picture(const std::string& name);
  // An activatable button on an invisible w × h area with the picture centred in it.
  virtual ActivatableButtonPtr buttonWithPadding(const std::string& name, double w, double h);
  // An invisible w × h touch area with the cursor picture centred in it.
  virtual platform::DisplayObjectPtr seekBarCursor(const std::string& name, double w, double h);
  virtual void geometryChanged() = 0;
  virtual void onTouchBarCursor(platform::Event& e) = 0;

  // Both bar images (background and played, the played one inside its clip) at x.
  void makeBars(const std::string& background, const std::string& played, double firstRegion,
                double stretchedRegion, double x, double y, double clipHeight);
  void sizeBars(double width);
  // The play button (calling play) and the hidden stop button, centred at one point, and the
  // cursor centred at another.
  void makeButtonsAndCursor(const std::string& playName, const std::string& stopName, platform::Point buttons,
                            std::function<void()> onStop, const std::string& cursorName, platform::Point cursor);
  // Steps 1 to 3 of an update: the cursor at the player's ratio unless dragged, the clip after it.
  void followPlayer(double offset, double range, double clipOrigin);
  void moveCursorBy(double dx, double offset, double range);
  double cursorRatio(double offset, double range) const;
  void showRemainingTime();
  void showPlayButton(bool playing);
  void tweenCursor(platform::Juggler& juggler, double scale);
  void listenToCursor(bool on);

  double _width;
  std::shared_ptr<SeekableSpeechPlayer> _player;
  int _lastSeconds = 0;
  bool _active = false;
  bool _seeking = false;
  bool _playingLook = false;
  TouchListener _onTouchStart, _onTouchEnd;

  platform::DisplayObjectPtr _background, _played;
  std::shared_ptr<platform::Sprite> _playedClip;
  double _clipHeight = 0;
  platform::TextFieldPtr _timeLabel;
  ActivatableButtonPtr _playButton, _stopButton;
  platform::DisplayObjectPtr _cursor;
  platform::Listener _cursorListener;
};

}  // namespace lexoria
