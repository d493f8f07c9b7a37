#pragma once
// The plain seek bar of the result boards' commentary views: a fixed look, advanced by its
// owner's scheduler while it plays, so it stands still while that scheduler does.
#include "control/SeekBarBase.h"

namespace lexoria {

class SeekBarControl : public SeekBarBase {
public:
  static constexpr double CURSOR_OFFSET = 72;
  static constexpr double BAR_X = 50;

  // Made through create(), which builds the parts once constructed.
  static std::shared_ptr<SeekBarControl> create(double width, std::shared_ptr<SeekableSpeechPlayer> player,
                                                platform::JugglerPtr juggler);
  SeekBarControl(double width, std::shared_ptr<SeekableSpeechPlayer> player, platform::JugglerPtr juggler);
  ~SeekBarControl() override;

  void play() override;
  virtual void stop();
  virtual void seekTo(double ratio);
  void update() override;
  void advanceTime(double seconds) override;
  double cursorRange() const { return _width - 197; }
  void dispose() override;

protected:
  virtual void build();
  void geometryChanged() override;
  void onTouchBarCursor(platform::Event& e) override;

private:
  platform::JugglerPtr _juggler;
};

}  // namespace lexoria
