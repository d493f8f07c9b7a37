#pragma once
// The hidden cache-reset gesture: an invisible button at the view's top-left corner counts taps
// from the network answer until the start-up's 2-second window ends.
#include <functional>
#include <memory>

#include "WyPlatform/button/ActivatableButton.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace lexoria {

class CacheDeleteBtnUtil {
public:
  static constexpr int TAPS_FOR_CACHE_DELETE = 5;
  static constexpr const char* TEXTURE = "Button_delete";

  void putBtn(platform::DisplayObjectContainer& container);
  void determineNext(const std::function<void()>& onNormalFlow, const std::function<void()>& onCacheDeleteFlow);

  int tapCount() const { return *count_; }
  const ActivatableButtonPtr& button() const { return button_; }

private:
  std::shared_ptr<int> count_ = std::make_shared<int>(0);
  ActivatableButtonPtr button_;
};

}  // namespace lexoria
