#pragma once
// Counts the common tap sounds played while it lives; each still plays as it would.
#include <functional>
#include <utility>

#include "WyPlatform/stage/UIFactory.h"

namespace testsupport {

class TapCount {
public:
  TapCount() : previous_(lexoria::UIFactory::setTapSound([this] {
                 ++count;
                 if (previous_) previous_();
               })) {}
  ~TapCount() { lexoria::UIFactory::setTapSound(std::move(previous_)); }
  TapCount(const TapCount&) = delete;
  TapCount& operator=(const TapCount&) = delete;
  int count = 0;

private:
  std::function<void()> previous_;
};

}  // namespace testsupport
