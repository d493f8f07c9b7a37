#pragma once
// Named stopwatches on the monotonic clock, paused and resumed together and read in seconds.
#include <map>
#include <string>

#include "WyPlatform/flow/IPausable.h"

namespace lexoria {

class Stopwatches : public IPausable {
public:
  // (Re)starts the named stopwatch now.
  void start(const std::string& name);
  // Seconds since the start, not counting paused spans; frozen while paused. A name never started
  // reads 0 (it would otherwise poison sums and whole-second record fields).
  double getSeconds(const std::string& name) const;
  bool isStarted(const std::string& name) const { return started_.count(name) != 0; }

  bool isPaused() const override { return isPaused_; }
  void pause() override;
  void resume() override;

private:
  bool isPaused_ = false;
  double pausedAt_ = 0;                   // ms
  std::map<std::string, double> started_;  // ms, moved forward by every pause
};

}  // namespace lexoria
