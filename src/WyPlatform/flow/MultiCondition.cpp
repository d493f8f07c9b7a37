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
  callBack();
}

void MultiCondition::resume() {
  _isPaused = false;
  if (isUnlockBlockedByPause) {
    isUnlockBlockedByPause = false;
    callBack();
  }
}

void MultiCondition::callBack() {
  // It can run only once (every name is closed now), and its owner may drop this object from it.
  auto callback = std::move(onUnlocked_);
  onUnlocked_ = nullptr;
  if (callback) callback();
}

}  // namespace lexoria
