/*
 * Adapts a microphone dial to the indicator interface by handing each call straight on to it,
 * without state or checks of its own.
 */
#pragma once
// The speaking screens' microphone dial as the speaking judge drives it.
#include <memory>
#include <string>

#include "control/speaking/SpeakingMicIndicator.h"
#include "speech/ISpeakingMicIndicator.h"

namespace lexoria {

class MicIndicatorLink : public ISpeakingMicIndicator {
public:
  // The dial must not be null, since the methods below use it unchecked.
  explicit MicIndicatorLink(std::shared_ptr<SpeakingMicIndicator> dial) : dial_(std::move(dial)) {}
  void setTimeMax(double seconds) override { dial_->setTimeMax(seconds); }
  void setTime(double secondsLeft) override { dial_->setTime(secondsLeft); }
  void setStatus(const std::string& status) override { dial_->setStatus(status); }
  void setResult(const std::string& rank) override { dial_->setResult(rank); }
  void microphoneLevel(double level) override { dial_->setMicrophoneLevel(level); }
  void enterFrame(double frameSeconds) override { dial_->enterFrame(frameSeconds); }

private:
  // Shared, so the dial lives at least as long as the link does.
  std::shared_ptr<SpeakingMicIndicator> dial_;
};

}  // namespace lexoria
