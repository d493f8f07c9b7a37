#pragma once
// The microphone dial of the speaking screens: a timer sector that shrinks with the time left, a
// level bar over the microphone that jumps up with the voice and falls back 1/15 a frame, a
// blinking alert ring while the member should speak, a small animation while the answer is
// recognised, and the symbol of the answer's rank. The speech judge drives it every frame.
#include <map>
#include <memory>
#include <string>

#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/MovieClip.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class SpeakingMicIndicator : public platform::Sprite {
public:
  static constexpr const char* STATUS_INACTIVE = "SpeakingJudgeAgent.STATUS_INACTIVE";
  static constexpr const char* STATUS_STARTED = "SpeakingJudgeAgent.STATUS_STARTED";
  static constexpr const char* STATUS_LISTENING = "SpeakingJudgeAgent.STATUS_LISTENING";
  static constexpr const char* STATUS_PROCESSING = "SpeakingJudgeAgent.STATUS_PROCESSING";
  static constexpr const char* STATUS_RESULT = "SpeakingJudgeAgent.STATUS_RESULT";
  static constexpr double LEVEL_FALL_PER_FRAME = 1.0 / 15;
  static constexpr double ALERT_CYCLE = 1, ALERT_RISE = 0.3, ALERT_FALL = 0.7;

  explicit SpeakingMicIndicator(Scene* scene);
  ~SpeakingMicIndicator() override;

  void reset();
  void setStatus(const std::string& status);
  void setResult(const std::string& rank);
  void setTimeMax(double seconds);
  double getTimeMax() const { return _timeMax; }
  void setTime(double secondsLeft);
  double getRemainingTime() const { return _remaining; }
  double microphoneLevel() const { return _level; }
  // Raises the level when higher; it falls by itself in enterFrame.
  void setMicrophoneLevel(double level);
  void enterFrame(double seconds);
  double timer() const { return _timer; }
  void setTimer(double t) { _timer = t; }
  bool isActive() const { return _status == STATUS_STARTED || _status == STATUS_LISTENING; }
  const std::string& status() const { return _status; }
  void dispose() override;

  const std::shared_ptr<platform::PolygonSector>& timeSector() const { return _sector; }
  const platform::DisplayObjectPtr& levelBar() const { return _levelBar; }
  double levelBarFullHeight() const { return _levelFullHeight; }
  const platform::DisplayObjectPtr& alertRing() const { return _alert; }
  const platform::DisplayObjectPtr& processing() const { return _processing; }
  const platform::DisplayObjectPtr& microphone() const { return _microphone; }
  // The rank's symbol, or null for a rank without one.
  platform::DisplayObjectPtr rankSymbol(const std::string& rank) const;

private:
  static platform::Value plan();

  std::unique_ptr<StageCarpenter> _carpenter;
  std::shared_ptr<platform::PolygonSector> _sector;
  platform::DisplayObjectPtr _levelBar, _alert, _processing, _microphone;
  std::map<std::string, platform::DisplayObjectPtr> _ranks;
  double _levelFullHeight = 0;
  std::string _status = STATUS_INACTIVE;
  double _timer = 0, _timeMax = 0, _remaining = 0, _level = 0, _blink = 0;
  bool _disposed = false;
};

}  // namespace lexoria
