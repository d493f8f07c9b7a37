#pragma once
// Shared by the fuzz targets: the input as text, and trace lines dropped so that a run is not
// slowed by its own diagnostics.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Trace.h"

namespace fuzzsupport {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Call once per input; the first call installs a sink that drops every line.
inline void quiet() {
  static const bool installed = (platform::setTraceSink([](std::string_view) {}), true);
  (void)installed;
}

// How often `part` stands in `text`, overlaps counted.
std::size_t occurrences(std::string_view text, std::string_view part);

// Stops the run with a report the fuzzer keeps when a property of the readers does not hold.
[[noreturn]] void fail(std::string_view what);

}  // namespace fuzzsupport
