/*
 * Keeps at most one toggle button of a list selected. The group takes each item's change listener,
 * so a tap reaches onItemChange, which works out the new index and passes it to setSelectedIndex.
 * That method sets all items to match, with their reports ignored meanwhile, and sends the group's
 * own CHANGE only if the index differs.
 */
#include "control/ActivatableToggleGroup.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lexoria {

using namespace platform;

ActivatableToggleGroup::ActivatableToggleGroup(ChangeListener changeListener)
    : changeListener_(std::move(changeListener)) {
  addEventListener(CHANGE, [this](Event& e) { onChange(e); });
}

ActivatableToggleGroup::~ActivatableToggleGroup() {
  // Items are shared and can outlive the group, so the callbacks that point to it are taken away
  // here.
  life_.end();
  for (auto& item : items_) item->setChangeListener(nullptr);
}

void ActivatableToggleGroup::onChange(Event& e) {
  if (changeListener_) {
    ChangeListener l = changeListener_;
    l(e);
  }
}

// Gives -1 for null or an unknown item, so setSelectedItem with either clears the selection.
int ActivatableToggleGroup::indexOf(const ActivatableToggleButton* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

int ActivatableToggleGroup::getItemIndex(const ActivatableToggleButtonPtr& item) const { return indexOf(item.get()); }

void ActivatableToggleGroup::setIsSelectionRequired(bool r) {
  if (r == selectionRequired_) return;
  selectionRequired_ = r;
  if (r && selectedIndex_ < 0 && !items_.empty()) setSelectedIndex(0);
}

// The items are set even when the index stays the same, which onItemChange uses to turn a required
// item back on without a group event.
void ActivatableToggleGroup::setSelectedIndex(int index) {
  int n = numItems();
  if (index < -1 || index >= n)
    throw std::out_of_range("Index " + std::to_string(index) + " is out of range for a group of " +
                            std::to_string(n) + " items.");
  int old = selectedIndex_;
  selectedIndex_ = index;
  // The items' own "change" events go out, but the group does not react to what it set.
  bool was = ignoreItemChanges_;
  ignoreItemChanges_ = true;
  // A copy, since listeners of the items may add or remove items during the loop.
  std::vector<ActivatableToggleButtonPtr> items = items_;
  for (std::size_t i = 0; i < items.size(); ++i) items[i]->setIsSelected(static_cast<int>(i) == index);
  ignoreItemChanges_ = was;
  if (index != old) dispatchEventWith(CHANGE, false);
}

ActivatableToggleButtonPtr ActivatableToggleGroup::selectedItem() const {
  return selectedIndex_ < 0 ? nullptr : items_[static_cast<std::size_t>(selectedIndex_)];
}

void ActivatableToggleGroup::setSelectedItem(const ActivatableToggleButtonPtr& item) {
  setSelectedIndex(getItemIndex(item));
}

void ActivatableToggleGroup::addItem(const ActivatableToggleButtonPtr& item) {
  if (!item) throw std::invalid_argument("Item cannot be null.");
  if (hasItem(item)) throw std::logic_error("Item is already in the group.");
  items_.push_back(item);
  // The listener is attached only after this, so the item's initial state is not reported to the
  // group. A button that arrives selected is switched off unless it fills a required, empty
  // selection.
  if (selectedIndex_ < 0 && selectionRequired_) setSelectedIndex(numItems() - 1);
  else item->setIsSelected(false);
  ActivatableToggleButton* raw = item.get();
  item->setChangeListener(life_.guard([this, raw](Event&) { onItemChange(raw); }));
}

void ActivatableToggleGroup::onItemChange(ActivatableToggleButton* item) {
  if (ignoreItemChanges_) return;
  int pos = indexOf(item);
  if (pos < 0) return;
  // Tapping the selected item has just turned it off; if a selection is required, this turns it on
  // again. Otherwise no item is left on and the index becomes -1 below.
  if (item->isSelected() || (selectionRequired_ && pos == selectedIndex_)) setSelectedIndex(pos);
  bool any = std::any_of(items_.begin(), items_.end(), [](const auto& i) { return i->isSelected(); });
  if (!any) setSelectedIndex(-1);
}

void ActivatableToggleGroup::detach(const ActivatableToggleButtonPtr& item) { item->setChangeListener(nullptr); }

void ActivatableToggleGroup::removeItem(const ActivatableToggleButtonPtr& item) {
  int pos = getItemIndex(item);
  if (pos < 0) return;
  items_.erase(items_.begin() + pos);
  detach(item);
  int n = numItems();
  if (pos < selectedIndex_) {
    // The selection stays with the same item, now one place earlier.
    --selectedIndex_;
  } else if (pos == selectedIndex_ && selectedIndex_ < n) {
    // The selected item left; another one takes its place in the list.
    if (selectionRequired_) {
      selectedIndex_ = -1;  // so that the group reports the new selection
      setSelectedIndex(pos);
    } else {
      setSelectedIndex(-1);
    }
  } else if (selectedIndex_ >= n) {
    // The selected item was the last in the list. With three items and index 2, n is now 2, so a
    // required selection moves to 1; with none left, n - 1 is -1 as well.
    setSelectedIndex(selectionRequired_ ? n - 1 : -1);
  }
}

void ActivatableToggleGroup::removeAllItems() {
  std::vector<ActivatableToggleButtonPtr> items;
  // Emptied first, so clearing the index does not touch the removed buttons, which keep their
  // state.
  items.swap(items_);
  for (auto& item : items) detach(item);
  setSelectedIndex(-1);
}

// Unlike removeAllItems, this also disposes of the buttons and sends no CHANGE.
void ActivatableToggleGroup::dispose() {
  std::vector<ActivatableToggleButtonPtr> items;
  items.swap(items_);
  for (auto& item : items) {
    detach(item);
    item->removeFromParent();
    item->dispose();
  }
  changeListener_ = nullptr;
}

}  // namespace lexoria
