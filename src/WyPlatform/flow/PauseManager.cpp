/*
 * Records the state of its members before pausing them, and on resume changes only those that
 * differ from the record. Both walk a copy of the list, so a member may add or remove others
 * meanwhile.
 */
#include "WyPlatform/flow/PauseManager.h"

#include <algorithm>

namespace lexoria {

void PauseManager::add(std::shared_ptr<IPausable> pausable) {
  if (pausable) pausables_.push_back(std::move(pausable));
}

void PauseManager::remove(const std::shared_ptr<IPausable>& pausable) {
  pausables_.erase(std::remove(pausables_.begin(), pausables_.end(), pausable), pausables_.end());
}

void PauseManager::pause() {
  Saved saved;
  for (const auto& p : pausables_) saved[p] = p->isPaused();
  statusStack.clear();
  statusStack.push_back(std::move(saved));
  auto list = pausables_;
  for (const auto& p : list)
    if (!p->isPaused()) p->pause();
}

void PauseManager::resume() {
  if (statusStack.empty()) return;
  const auto saved = statusStack.back();
  auto list = pausables_;
  for (const auto& p : list) {
    auto it = saved.find(p);
    // If A was running and B paused at the save, A is resumed and B left alone; a member added
    // since has no entry and is skipped.
    if (it == saved.end() || p->isPaused() == it->second) continue;
    if (it->second)
      p->pause();
    else
      p->resume();
  }
}

}  // namespace lexoria
