#pragma once
// Where the saved volumes go when a member's settings are loaded: the sound service.
namespace lexoria {

class SoundVolumeTarget {
public:
  virtual ~SoundVolumeTarget() = default;
  virtual void setSEVolume(double v) = 0;
  virtual void setSpeechVolume(double v) = 0;
  virtual void setBGMVolume(double v) = 0;
};

}  // namespace lexoria
