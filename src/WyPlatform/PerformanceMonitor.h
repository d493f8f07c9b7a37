#pragma once
// Times scene changes and the loading of their required assets; traces under "[MON]".
#include <string>

#include "platform/core/Value.h"

namespace lexoria {

class PerformanceMonitor {
public:
  static PerformanceMonitor& getInstance();

  void reset();
  // A scene class value or a name.
  void start(const platform::Value& scene);
  void stop();
  void startDownload();
  void stopDownload();
  std::string toString() const;

  const std::string& sceneName() const { return sceneName_; }
  int totalSeconds() const { return total_; }
  int downloadSeconds() const { return download_; }

private:
  PerformanceMonitor() = default;
  std::string sceneName_;
  double startTime_ = 0, downloadStartTime_ = 0;
  int total_ = 0, download_ = 0;
};

}  // namespace lexoria
