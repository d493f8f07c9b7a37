#pragma once
// Pauses and resumes a set of pausables together, restoring the states they had before.
#include <memory>
#include <map>
#include <vector>

#include "WyPlatform/flow/IPausable.h"

namespace lexoria {

class PauseManager {
public:
  void add(std::shared_ptr<IPausable> pausable);
  void remove(const std::shared_ptr<IPausable>& pausable);
  void pause();
  void resume();
  const std::vector<std::shared_ptr<IPausable>>& pausables() const { return pausables_; }

private:
  std::vector<std::shared_ptr<IPausable>> pausables_;
  // Only the last save is ever applied. Keyed by owner, not address: a pausable made where a
  // removed one lived is not the one that was saved.
  using Saved = std::map<std::weak_ptr<IPausable>, bool, std::owner_less<std::weak_ptr<IPausable>>>;
  std::vector<Saved> statusStack;
};

}  // namespace lexoria
