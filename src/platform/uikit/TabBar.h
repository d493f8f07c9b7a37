#pragma once
// A row of tabs, one toggle button per item; exactly one is selected while there are tabs.
// Tapping a tab selects it; a new selectedIndex dispatches "change".
#include <string>
#include <vector>

#include "platform/display/textures/Texture.h"
#include "platform/uikit/ToggleButton.h"

namespace platform {

struct TabBarItem {
  std::string label;
  TexturePtr defaultSkin;   // may be null
  TexturePtr selectedSkin;  // may be null
};

class TabBar : public Control {
public:
  TabBar();

  // Rebuilds the tabs; selects the first tab (or none for no items) without "change"
  // unless the index changed.
  void setDataProvider(std::vector<TabBarItem> items);
  const std::vector<TabBarItem>& dataProvider() const { return items_; }
  int selectedIndex() const { return selectedIndex_; }
  // Throws std::out_of_range outside 0 … number of tabs − 1 (−1 only when there are none).
  void setSelectedIndex(int index);
  double gap() const { return gap_; }
  void setGap(double g);
  int numTabs() const { return static_cast<int>(tabs_.size()); }
  const ToggleButtonPtr& tabAt(int i) const { return tabs_.at(static_cast<std::size_t>(i)); }
  // Also enables or disables every tab.
  void setIsEnabled(bool e) override;

  Value getProperty(std::string_view name) const override;
  bool setProperty(std::string_view name, const Value& value) override;

protected:
  void draw() override;

private:
  std::vector<TabBarItem> items_;
  std::vector<ToggleButtonPtr> tabs_;
  int selectedIndex_ = -1;
  double gap_ = 0;
};

using TabBarPtr = std::shared_ptr<TabBar>;

}  // namespace platform
