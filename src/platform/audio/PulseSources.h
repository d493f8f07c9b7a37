#pragma once
// The capture sources of a PulseAudio server (PipeWire's pulse server included), read through
// libpulse: SDL reports no mute state, the sound server does.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PulseSource {
  std::string name;
  std::string description;  // what SDL's pulseaudio and pipewire drivers list as the device name
  bool muted = false;
  bool isDefault = false;
};

// The sources that are not monitors of an output, or none when no server answers within a
// second (no server is started for the question).
std::optional<std::vector<PulseSource>> pulseSources();

}  // namespace platform
