/*
 * Sends each line to one process-wide sink, or to standard error when none is set. The sink and
 * its mutex are function-local statics, so tracing already works while other files' globals are
 * being constructed. A capture installs itself as the sink and puts the previous one back on
 * destruction, so nested captures must end in reverse order.
 */
#include "platform/core/Trace.h"

#include <cstdio>

namespace platform {

namespace {
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
TraceSink& sinkSlot() {
  static TraceSink s;
  return s;
}
}  // namespace

void trace(std::string_view line) {
  TraceSink s;
  {
    // The sink is copied under the lock but called after it is released, so a sink may call
    // setTraceSink without deadlocking.
    std::lock_guard<std::mutex> g(sinkMutex());
    s = sinkSlot();
  }
  if (s) {
    s(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

TraceSink setTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> g(sinkMutex());
  TraceSink prev = std::move(sinkSlot());
  sinkSlot() = std::move(sink);
  return prev;
}

ScopedTraceCapture::ScopedTraceCapture() {
  previous_ = setTraceSink([this](std::string_view l) {
    std::lock_guard<std::mutex> g(m_);
    lines_.emplace_back(l);
  });
}
ScopedTraceCapture::~ScopedTraceCapture() { setTraceSink(std::move(previous_)); }

std::vector<std::string> ScopedTraceCapture::lines() const {
  std::lock_guard<std::mutex> g(m_);
  return lines_;
}
std::string ScopedTraceCapture::joined() const {
  std::lock_guard<std::mutex> g(m_);
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += '\n';
  }
  return out;
}
bool ScopedTraceCapture::contains(std::string_view text) const { return joined().find(text) != std::string::npos; }
void ScopedTraceCapture::clear() {
  std::lock_guard<std::mutex> g(m_);
  lines_.clear();
}

}  // namespace platform
