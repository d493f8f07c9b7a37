/*
 * Wraps an activated picture button in a sprite and turns its press into a call of the stored
 * callback with the value given at construction, so that one handler can serve many buttons.
 */
#include "scenes/speakingPart/shared/ReadAloudQuestionButton.h"

#include <utility>

#include "content/manager/ResourcesSplitStageCarpenter.h"

namespace lexoria {

ReadAloudQuestionButton::ReadAloudQuestionButton(const std::string& pictureName, PushCallback onPush,
                                                 platform::Value value)
    : onPush_(std::move(onPush)), value_(std::move(value)) {
  // The press reaches this object only while it lives.
  button_ = ResourcesSplitStageCarpenter::newButton(nullptr, "", pictureName, "", [this] {
    if (onPush_) onPush_(value_);
  });
  button_->activate();
  addChild(button_);
}

}  // namespace lexoria
