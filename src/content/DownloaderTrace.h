#pragma once
// The content cache's trace lines.
#include <string>
#include <string_view>

#include "platform/core/Trace.h"

namespace lexoria::downloadertrace {

inline void warn(std::string_view text) {
  std::string line("[ResourceDownloader][WARNING] ");
  line.append(text);
  platform::trace(line);
}

// A path's resolution step, traced only when the service is verbose.
inline void step(bool on, std::string_view path, std::string_view message) {
  if (!on) return;
  std::string line("[ResourceDownloader] ");
  line.append(path).append(message);
  platform::trace(line);
}

}  // namespace lexoria::downloadertrace
