/*
 * Builds a row of tabs from a list of items and keeps one selection over them. Each tab is a
 * toggle button with its own toggling switched off; its "triggered" event calls setSelectedIndex,
 * which marks the tabs, asks for a redraw and dispatches "change". Tabs are rebuilt whenever the
 * items are replaced, and draw lays them out from their validated sizes.
 */
#include "platform/uikit/TabBar.h"

#include <stdexcept>

#include "platform/display/objects/Image.h"

namespace platform {

TabBar::TabBar() = default;

void TabBar::setDataProvider(std::vector<TabBarItem> items) {
  for (auto& t : tabs_) t->removeFromParent(true);
  tabs_.clear();
  items_ = std::move(items);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto tab = make<ToggleButton>();
    // With toggling on, the button would flip its state right after "triggered" and undo the
    // selection the listener had just made.
    tab->setIsToggle(false);
    tab->setLabel(items_[i].label);
    if (items_[i].defaultSkin) tab->setDefaultSkin(make<Image>(items_[i].defaultSkin));
    if (items_[i].selectedSkin) tab->setSelectedSkin(make<Image>(items_[i].selectedSkin));
    tab->setIsEnabled(isEnabled());
    int index = static_cast<int>(i);
    // Weak, since the bar owns the tab and the tab owns this listener: a shared pointer would form
    // a cycle that keeps both alive.
    std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(shared_from_this());
    tab->addEventListener("triggered", [weak, index](Event&) {
      if (auto bar = weak.lock(); bar && bar->isEnabled()) bar->setSelectedIndex(index);
    });
    addChild(tab);
    tabs_.push_back(tab);
  }
  int previous = selectedIndex_;
  selectedIndex_ = tabs_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->setIsSelected(static_cast<int>(i) == selectedIndex_);
  invalidate(InvalidationFlag::DATA);
  // Going from index 2 to new items ends at 0 and dispatches; from 0 to 0 stays silent, though the
  // tabs are new.
  if (previous != selectedIndex_) dispatchEventWith("change");
}

void TabBar::setSelectedIndex(int index) {
  // With three tabs 0 to 2 pass; with none only -1 does.
  int lowest = tabs_.empty() ? -1 : 0;
  if (index < lowest || index >= numTabs())
    throw std::out_of_range("TabBar: selectedIndex " + std::to_string(index) + " is outside 0 to " +
                            std::to_string(numTabs() - 1));
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->setIsSelected(static_cast<int>(i) == index);
  invalidate(InvalidationFlag::SELECTED);
  dispatchEventWith("change");
}

void TabBar::setGap(double g) {
  if (g == gap_) return;
  gap_ = g;
  invalidate(InvalidationFlag::SIZE);
}

void TabBar::setIsEnabled(bool e) {
  Control::setIsEnabled(e);
  for (auto& t : tabs_) t->setIsEnabled(e);
}

void TabBar::draw() {
  double x = 0, h = 0;
  for (auto& t : tabs_) {
    t->validate();  // its size decides where the next tab goes
    t->setPosition(x, 0);
    x += t->width() + gap_;
    h = std::max(h, t->height());
  }
  // The loop adds a gap after the last tab too. Widths 100, 80 and 60 with gap 10 put tabs at 0,
  // 110 and 200 and leave x at 270, so the row is 260 wide.
  if (!tabs_.empty()) x -= gap_;
  setActualSize(x, h);
}

Value TabBar::getProperty(std::string_view name) const {
  if (name == "selectedIndex") return selectedIndex_;
  if (name == "gap") return gap_;
  return Control::getProperty(name);
}

bool TabBar::setProperty(std::string_view name, const Value& value) {
  if (name == "selectedIndex") setSelectedIndex(static_cast<int>(value.asNumber(selectedIndex_)));
  else if (name == "gap") setGap(value.asNumber(gap_));
  else return Control::setProperty(name, value);
  return true;
}

}  // namespace platform
