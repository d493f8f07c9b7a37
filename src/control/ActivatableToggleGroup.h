#pragma once
// A radio group over toggle buttons. With a required selection a tap cannot clear it.
// Dispatches "change" on itself when the selected index changes.
#include <functional>
#include <memory>
#include <vector>

#include "WyPlatform/scene/Lifetime.h"
#include "control/ActivatableToggleButton.h"
#include "platform/core/Event.h"

namespace lexoria {

class ActivatableToggleGroup : public platform::EventDispatcher {
public:
  static constexpr const char* CHANGE = "change";
  using ChangeListener = std::function<void(platform::Event&)>;

  explicit ActivatableToggleGroup(ChangeListener changeListener = nullptr);
  ~ActivatableToggleGroup() override;

  virtual bool isSelectionRequired() const { return selectionRequired_; }
  virtual void setIsSelectionRequired(bool r);
  virtual int selectedIndex() const { return selectedIndex_; }
  // Throws std::out_of_range below -1 or not below the number of items.
  virtual void setSelectedIndex(int index);
  virtual ActivatableToggleButtonPtr selectedItem() const;
  virtual void setSelectedItem(const ActivatableToggleButtonPtr& item);
  virtual const ChangeListener& changeListener() const { return changeListener_; }
  virtual void setChangeListener(ChangeListener l) { changeListener_ = std::move(l); }

  // Throws std::invalid_argument for null and std::logic_error for an item already held.
  void addItem(const ActivatableToggleButtonPtr& item);
  void removeItem(const ActivatableToggleButtonPtr& item);
  void removeAllItems();
  bool hasItem(const ActivatableToggleButtonPtr& item) const { return getItemIndex(item) >= 0; }
  int getItemIndex(const ActivatableToggleButtonPtr& item) const;
  int numItems() const { return static_cast<int>(items_.size()); }
  void dispose();

protected:
  virtual void onChange(platform::Event& e);
  virtual void onItemChange(ActivatableToggleButton* item);

private:
  void detach(const ActivatableToggleButtonPtr& item);
  int indexOf(const ActivatableToggleButton* item) const;

  std::vector<ActivatableToggleButtonPtr> items_;
  int selectedIndex_ = -1;
  bool selectionRequired_ = false;
  bool ignoreItemChanges_ = false;
  ChangeListener changeListener_;
  // Items hold the group's handler; it must not reach a group that is gone.
  Lifetime life_;
};

using ActivatableToggleGroupPtr = std::shared_ptr<ActivatableToggleGroup>;

}  // namespace lexoria
