#pragma once
// A push button with an active state. A new button is inactive, ignores touches and looks grey
// (or half transparent when the filter is avoided) until its owner activates it.
#include <memory>

#include "WyPlatform/button/IActivatable.h"
#include "WyPlatform/button/ITextureDisposer.h"
#include "WyPlatform/button/PushCancelButton.h"
#include "platform/display/filters/ColorMatrixFilter.h"

namespace lexoria {

class ActivatableButton : public PushCancelButton, public IActivatable, public ITextureDisposer {
public:
  explicit ActivatableButton(platform::TexturePtr upState, const std::string& text = "",
                             platform::TexturePtr downState = nullptr, bool avoidFilter = false);
  ~ActivatableButton() override;

  // The grey look shared by every activatable button.
  static const std::shared_ptr<platform::ColorMatrixFilter>& disabledFilter();

  // The one function called with "triggered"; setting it replaces the previous one.
  virtual const platform::Listener& listener() const { return listener_; }
  virtual void setListener(platform::Listener l);

  void activate(bool changeLook = true) override;
  void deactivate(bool changeLook = true) override;
  bool isActive() const override { return active_; }
  virtual bool activated() const { return active_; }
  virtual bool looksActivated() const { return looksActive_; }
  virtual void activateLook();
  virtual void deactivateLook();

  virtual bool avoidFilter() const { return avoidFilter_; }
  virtual void setAvoidFilter(bool a);

  void disposeTexture() override { disposeTextures_ = true; }
  void cancelDisposeTexture() override { disposeTextures_ = false; }
  bool disposesTextures() const { return disposeTextures_; }

  void dispose() override;

private:
  void showActiveLook();
  void showInactiveLook();

  platform::Listener listener_;
  bool active_ = false;
  bool looksActive_ = false;
  bool avoidFilter_ = false;
  bool disposeTextures_ = false;
};

using ActivatableButtonPtr = std::shared_ptr<ActivatableButton>;

}  // namespace lexoria
