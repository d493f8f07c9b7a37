#pragma once
// A chunk of 16-bit samples from MicrophoneManager. The data is the manager's own chunk buffer,
// reused at once: a listener copies what it needs during the event.
#include <cstdint>
#include <memory>

#include "platform/core/Event.h"
#include "platform/data/ByteArray.h"

namespace lexoria {

class MicrophoneSamplingEvent : public platform::Event {
public:
  static constexpr const char* SAMPLING = "sampling";
  static constexpr std::int32_t FEED_DATA_PROCESS = 1;
  static constexpr std::int32_t FEED_DATA_END = 2;

  explicit MicrophoneSamplingEvent(std::string type = SAMPLING, bool bubbles = false)
      : platform::Event(std::move(type), bubbles) {}
  // A copy keeps the type and flags only.
  MicrophoneSamplingEvent clone() const { return MicrophoneSamplingEvent(type(), bubbles()); }

  std::shared_ptr<platform::ByteArray> samplingData = std::make_shared<platform::ByteArray>();
  std::int32_t resultCode = 0;
};

}  // namespace lexoria
