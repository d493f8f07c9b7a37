#pragma once
// The wizard's introduction on a first run: a title, a word of advice and the next button.
#include <memory>

#include "home/goalSetting/GoalSettingScreen.h"

namespace lexoria {

class FollowScreen : public GoalSettingScreen {
public:
  static std::shared_ptr<FollowScreen> create();
  void onScreenStart();
  const ActivatableButtonPtr& nextButton() const { return next_; }

private:
  void build();
  ActivatableButtonPtr next_;
};

}  // namespace lexoria
