#pragma once
// A scroll field that also reports touch movement and release to two callbacks and can hide its
// knobs and tracks.
#include <functional>

#include "control/ScrollField.h"

namespace lexoria {

class ChildScrollField : public ScrollField {
public:
  using ScrollField::ScrollField;

  void setCallBacks(std::function<void()> callBackOnMove, std::function<void()> callBackOnEnded);
  void setKnobVisible(bool visible);

protected:
  void onTouch(platform::Event& e) override;
  void onTouchKnobVertical(platform::Event& e) override;
  void onTouchKnobHorizontal(platform::Event& e) override;

private:
  void report(platform::Event& e, const platform::DisplayObject* target, bool withStationary);

  std::function<void()> _callBackOnMove;
  std::function<void()> _callBackOnEnded;
};

}  // namespace lexoria
