#pragma once
// The busy indicator's look: four dots that light up in turn, one beat apart (163 per minute).
#include <array>
#include <memory>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "platform/display/objects/Image.h"

namespace lexoria {

class LoadingQVAnimation : public LoadingIndicator {
public:
  static constexpr double HSPAN = 88;
  static constexpr double ALPHA_BASE = 0, ALPHA_GAIN = 1;
  static constexpr double ZOOM_BASE = 1, ZOOM_GAIN = 0.2;
  static constexpr double TIME_ATTACK = 0.1;
  static constexpr double TIME_DECAY1 = 0.4;
  static constexpr double TIME_DECAY2 = 3;
  static constexpr double TIME_FINISH = 3.1;
  static constexpr double BEAT_PER_SECOND = 2.716666666666667;
  static constexpr double BEAT_LOOPLENGTH = 6;
  // The embedded atlas, in the application package.
  static constexpr const char* ATLAS_PICTURE = "images/v1_loading_qv.png";
  static constexpr const char* ATLAS_XML = "images/v1_loading_qv.xml";

  LoadingQVAnimation();
  void advanceTime(double seconds) override;

  double timeElapsed = 0;
  const std::array<platform::DisplayObjectPtr, 4>& dots() const { return dots_; }

protected:
  virtual void setPosition();

private:
  std::array<platform::DisplayObjectPtr, 4> dots_;
};

}  // namespace lexoria
