#pragma once
// Joins named conditions: the callback runs once every name has been unlocked, or at the
// first resume when that happened while paused.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "WyPlatform/flow/IPausable.h"

namespace lexoria {

class MultiCondition : public IPausable {
public:
  MultiCondition(const std::vector<std::string>& conditions, std::function<void()> onUnlocked);

  void unlock(const std::string& name);
  bool isPaused() const override { return _isPaused; }
  void pause() override { _isPaused = true; }
  void resume() override;

  const std::set<std::string>& conditions() const { return conditions_; }

private:
  void callBack();

  std::set<std::string> conditions_;
  std::function<void()> onUnlocked_;
  bool _isPaused = false;
  bool isUnlockBlockedByPause = false;
};

}  // namespace lexoria
