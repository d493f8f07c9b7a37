/*
 * Keeps one process-wide record of a scene's total and download times. Each stop call turns the
 * span since its matching start into whole seconds, which toString() reports. startDownload()
 * belongs after start(), because start() resets both start times.
 */
#include "WyPlatform/PerformanceMonitor.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

namespace lexoria {

namespace {
double nowMs() { return platform::monotonicClock().nowMs(); }
// Rounds down: 2999 ms counts as 2 seconds.
int wholeSecondsSince(double startMs) { return static_cast<int>(std::floor((nowMs() - startMs) / 1000)); }
}  // namespace

PerformanceMonitor& PerformanceMonitor::getInstance() {
  static PerformanceMonitor instance;
  return instance;
}

void PerformanceMonitor::reset() { *this = PerformanceMonitor(); }

void PerformanceMonitor::start(const platform::Value& scene) {
  // Clears the previous scene's figures, so a scene without downloads reports 0 seconds for them.
  reset();
  sceneName_ = scene.isClass() ? scene.className() : scene.toString();
  platform::trace("[MON] Monitoring start : " + sceneName_);
  startTime_ = nowMs();
}

void PerformanceMonitor::stop() {
  platform::trace("[MON] Monitoring stop");
  total_ = wholeSecondsSince(startTime_);
}

void PerformanceMonitor::startDownload() {
  platform::trace("[MON] Start downloading");
  downloadStartTime_ = nowMs();
}

void PerformanceMonitor::stopDownload() {
  platform::trace("[MON] Stop downloading");
  // Overwrites rather than adds, so after several downloads only the last one's time remains.
  download_ = wholeSecondsSince(downloadStartTime_);
}

std::string PerformanceMonitor::toString() const {
  return "[MON] " + sceneName_ + " : Total:" + std::to_string(total_) + " sec, Download:" + std::to_string(download_) +
         " sec.";
}

}  // namespace lexoria
