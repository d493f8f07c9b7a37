/*
 * Keeps a selection flag and the texture that shows it in step, and lets a single replaceable
 * listener, or a group that takes over that listener, follow the changes.
 */
#pragma once
// A button with an off and an on texture and a selection state. A completed tap sends
// "select", "triggered" and then a non-bubbling "change" on the button.
#include <functional>
#include <memory>

#include "WyPlatform/button/ActivatableButton.h"
#include "platform/core/Value.h"

namespace lexoria {

class ActivatableToggleButton : public ActivatableButton {
public:
  static constexpr const char* CHANGE = "change";
  using ChangeListener = std::function<void(platform::Event&)>;

  ActivatableToggleButton(platform::TexturePtr offTexture, platform::TexturePtr onTexture,
                          const std::string& text = "", ChangeListener onChange = nullptr,
                          platform::TexturePtr downState = nullptr, bool avoidFilter = false);
  ~ActivatableToggleButton() override;

  virtual bool isSelected() const { return selected_; }
  // Does nothing when the value is unchanged. It ignores both isActive and ignoreDeselect, which
  // limit taps only.
  virtual void setIsSelected(bool s);
  // The same without the "change" event.
  virtual void setSelectedWithIgnoreEvent(bool s);

  virtual const ChangeListener& changeListener() const { return changeListener_; }
  // There is one slot: joining an ActivatableToggleGroup overwrites the listener, and leaving the
  // group clears it.
  virtual void setChangeListener(ChangeListener l) { changeListener_ = std::move(l); }
  virtual bool ignoreDeselect() const { return ignoreDeselect_; }
  virtual void setIgnoreDeselect(bool i) { ignoreDeselect_ = i; }
  virtual const std::function<void()>& reselectListener() const { return reselectListener_; }
  virtual void setReselectListener(std::function<void()> l) { reselectListener_ = std::move(l); }
  virtual platform::Value& properties() { return properties_; }
  virtual void setProperties(platform::Value p) { properties_ = std::move(p); }

  // Null once the button has been disposed of, like the off texture.
  const platform::TexturePtr& onTexture() const { return onTexture_; }
  const platform::TexturePtr& offTexture() const { return offTexture_; }

  // Disposes of both textures too, so they must not be shared with anything that outlives the
  // button.
  void dispose() override;

protected:
  virtual void onTap(platform::Event& e);
  virtual void onChange(platform::Event& e);

private:
  // The one place that writes the flag after construction, so flag and texture cannot drift apart.
  void store(bool s);

  platform::TexturePtr offTexture_;
  platform::TexturePtr onTexture_;
  bool selected_ = false;
  bool ignoreDeselect_ = false;
  ChangeListener changeListener_;
  // Called instead of a change when a selected button is tapped while ignoreDeselect_ is set.
  std::function<void()> reselectListener_;
  platform::Value properties_ = platform::Value::object();
};

using ActivatableToggleButtonPtr = std::shared_ptr<ActivatableToggleButton>;

}  // namespace lexoria
