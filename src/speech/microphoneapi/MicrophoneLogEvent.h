/*
 * Carries the text that MicrophoneManager::log puts into message, prefixed with its TAG, before
 * dispatching the event to listeners.
 */
#pragma once
// One diagnostic line of MicrophoneManager.
#include <string>

#include "platform/core/Event.h"

namespace lexoria {

class MicrophoneLogEvent : public platform::Event {
public:
  static constexpr const char* LOG = "log";

  explicit MicrophoneLogEvent(std::string type = LOG, bool bubbles = false) : platform::Event(std::move(type), bubbles) {}

  std::string message;
};

}  // namespace lexoria
