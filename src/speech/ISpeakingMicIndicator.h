#pragma once
// The microphone dial of the speaking screens as the judge drives it; the dial itself is a
// control of the screens.
#include <string>

namespace lexoria {

class ISpeakingMicIndicator {
public:
  virtual ~ISpeakingMicIndicator() = default;
  virtual void setTimeMax(double seconds) = 0;
  virtual void setTime(double secondsLeft) = 0;
  virtual void setStatus(const std::string& status) = 0;
  virtual void setResult(const std::string& rank) = 0;
  // 0 to 1; the dial only ever raises what it shows.
  virtual void microphoneLevel(double level) = 0;
  virtual void enterFrame(double frameSeconds) = 0;
};

}  // namespace lexoria
