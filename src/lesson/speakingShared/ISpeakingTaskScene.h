#pragma once
// What the speech judges' microphone re-check asks of the speaking-task scene on screen: pause it
// without its pause dialog, gate its timed questions, and enter it again with its own parameters.
#include "platform/core/Value.h"

namespace lexoria {

class ISpeakingTaskScene {
public:
  virtual ~ISpeakingTaskScene() = default;
  virtual void micPauseScene() = 0;
  virtual void setMicEnable(bool enabled) = 0;
  virtual void retryScene() = 0;
  virtual const platform::Value& sceneParameterOfTask() const = 0;
};

}  // namespace lexoria
