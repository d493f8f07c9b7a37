#pragma once
// The configurable seek bar: its pictures, font, size and colour are set before createUI builds
// it; it updates itself every frame on its own pausable scheduler and tells its owner, through
// the activation callback, when it enters (the bar) or leaves (null) its playing look.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/flow/PausableJuggler.h"
#include "control/SeekBarBase.h"

namespace lexoria {

class CommonSeekBarControl : public SeekBarBase {
public:
  static constexpr double CURSOR_OFFSET = 322;
  static constexpr double BAR_X = 300;
  using ActivationCallback = std::function<void(CommonSeekBarControl*)>;

  CommonSeekBarControl(double width, std::shared_ptr<SeekableSpeechPlayer> player, ActivationCallback onActivation);
  ~CommonSeekBarControl() override;

  std::string seekBarBGTextureName, seekBarPlayedTextureName, buttonPlayTextureName, buttonStopTextureName,
      seekBarCursorTextureName, font;
  unsigned fontSize = 30;
  std::uint32_t color = 0x000000;

  virtual void createUI();
  void play() override;
  virtual void replay();
  virtual void reset();
  // isPause false freezes the sound while the bar keeps its playing look and reports nothing.
  virtual void stop(bool removeActiveStatus = true, bool isPause = true);
  virtual void seekTo(double ratio);
  void update() override { update(true); }
  virtual void update(bool removeActiveStatus);
  void advanceTime(double seconds) override;
  double cursorRange() const { return _width - 445; }
  const std::shared_ptr<PausableJuggler>& juggler() const { return _juggler; }
  void dispose() override;

protected:
  virtual void createBar();
  void geometryChanged() override;
  void onTouchBarCursor(platform::Event& e) override;

  std::shared_ptr<PausableJuggler> _juggler;
  ActivationCallback _onActivation;

private:
  platform::Listener _frameListener;
  bool _disposed = false;
};

}  // namespace lexoria
