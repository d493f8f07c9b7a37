#pragma once
// Diagnostic trace lines. By default they go to standard error; tests capture them.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void trace(std::string_view line);

using TraceSink = std::function<void(std::string_view)>;
// Replaces the output; returns the previous sink. Null restores standard error.
TraceSink setTraceSink(TraceSink sink);

// Collects every trace line while alive (and still forwards nothing to standard error).
class ScopedTraceCapture {
public:
  ScopedTraceCapture();
  ~ScopedTraceCapture();
  std::vector<std::string> lines() const;
  std::string joined() const;  // every line, newline-separated
  bool contains(std::string_view text) const;
  void clear();

private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
  TraceSink previous_;
};

}  // namespace platform
