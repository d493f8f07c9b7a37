/*
 * Counts taps on an invisible button and later picks one of two flows by that count. putBtn sets
 * the count to zero and places the button; determineNext takes it away and decides. The tap
 * listeners share ownership of the counter and never touch this object.
 */
#include "shell/CacheDeleteBtnUtil.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "platform/core/Trace.h"
#include "platform/display/textures/Texture.h"

namespace lexoria {

using namespace platform;

void CacheDeleteBtnUtil::putBtn(DisplayObjectContainer& container) {
  *count_ = 0;
  auto count = count_;
  try {
    button_ = UIFactory::newButton(nullptr, "", TEXTURE, "", [count] { ++*count; });
  } catch (const std::exception& e) {
    // Without its picture the corner still counts taps, over an area of the usual button size.
    trace(std::string("[CacheDeleteBtnUtil] ") + e.what());
    button_ = make<ActivatableButton>(Texture::fromColor(160, 160, 0xFFFFFFFF));
    button_->setListener(makeListener([count](Event&) { ++*count; }));
  }
  const auto& view = ApplicationView::view();
  button_->setPosition(view ? view->left() : 0, view ? view->top() : 0);
  button_->setAlpha(0);
  container.addChild(button_);
  button_->activate();
}

void CacheDeleteBtnUtil::determineNext(const std::function<void()>& onNormalFlow,
                                       const std::function<void()>& onCacheDeleteFlow) {
  if (button_) {
    Util::disposeObject(button_);
    button_.reset();
  }
  // Five taps choose the reset flow, four the normal one. Without an earlier putBtn the count is 0
  // and the normal flow runs. An empty callback is skipped.
  if (*count_ >= TAPS_FOR_CACHE_DELETE) {
    if (onCacheDeleteFlow) onCacheDeleteFlow();
  } else if (onNormalFlow) {
    onNormalFlow();
  }
}

}  // namespace lexoria
