#pragma once
// A button of the kit with a selection state: skins for the normal, selected and disabled
// looks, an optional icon left of the label. A completed tap dispatches "triggered" and, for
// a toggle, flips `isSelected`, which dispatches "change".
#include <string>

#include "platform/display/text/TextField.h"
#include "platform/uikit/Control.h"

namespace platform {

class ToggleButton : public Control {
public:
  ToggleButton();

  const std::string& label() const { return label_; }
  void setLabel(const std::string& l);
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool s);
  // Without it a tap only dispatches "triggered" (tab bars select themselves).
  bool isToggle() const { return isToggle_; }
  void setIsToggle(bool t) { isToggle_ = t; }
  double gap() const { return gap_; }
  void setGap(double g);

  void setDefaultSkin(DisplayObjectPtr skin);
  void setSelectedSkin(DisplayObjectPtr skin);
  void setDisabledSkin(DisplayObjectPtr skin);
  void setDefaultIcon(DisplayObjectPtr icon);
  void setSelectedIcon(DisplayObjectPtr icon);
  // The label's text field (made by the theme's text-renderer factory).
  const TextFieldPtr& labelTextRenderer() const { return labelRenderer_; }
  const DisplayObjectPtr& defaultIcon() const { return defaultIcon_; }
  const DisplayObjectPtr& selectedIcon() const { return selectedIcon_; }
  // The skin and icon on show (after validation).
  DisplayObject* currentSkin() const { return currentSkin_; }
  DisplayObject* currentIcon() const { return currentIcon_; }

  Value getProperty(std::string_view name) const override;
  bool setProperty(std::string_view name, const Value& value) override;

protected:
  void draw() override;
  void replace(DisplayObjectPtr& slot, DisplayObjectPtr value);

private:
  void onTouch(Event& e);

  std::string label_;
  bool isSelected_ = false;
  bool isToggle_ = true;
  double gap_ = 10;
  DisplayObjectPtr defaultSkin_, selectedSkin_, disabledSkin_, defaultIcon_, selectedIcon_;
  DisplayObject* currentSkin_ = nullptr;
  DisplayObject* currentIcon_ = nullptr;
  TextFieldPtr labelRenderer_;
};

using ToggleButtonPtr = std::shared_ptr<ToggleButton>;

}  // namespace platform
