#include "WyPlatform/flow/MultiCondition.h"

#include <stdexcept>

namespace lexoria {

MultiCondition::MultiCondition(const std::vector<std::string>& conditions, std::function<void()> onUnlocked)
    : conditions_(conditions.begin(), conditions.end()), onUnlocked_(std::move(onUnlocked)) {}

void MultiCondition::unlock(const std::string& name) {
  if (conditions_.erase(name) == 0)
    throw std::logic_error("[MultiCondition] 条件 " + name + " 未指定もしくは二重に解除されました。");
  if (!conditions_.empty()) return;
  if (_isPaused) {
    isUnlockBlockedByPause = true;
    return;
  }
  if (onUnlocked_) onUnlocked_();
}

void MultiCondition::resume() {
  _isPaused = false;
  if (isUnlockBlockedByPause) {
    isUnlockBlockedByPause = false;
    if (onUnlocked_) onUnlocked_();
  }
}

}  // namespace lexoria
