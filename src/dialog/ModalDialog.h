#pragma once
// Base of every dialog: the modal layer's veil at opacity 0.7, a framed panel centred on the
// view, an optional close button, and a fade with a slight zoom when it opens and closes.
// The public hooks are the dialog's own; the layer's hooks run the dialog's steps.
#include <cstddef>
#include <memory>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ModalDialog : public ModalLayer {
public:
  static constexpr const char* FRAME_TEXTURE = "common_dialog_background";
  static constexpr const char* CLOSE_TEXTURE = "common_dialog_closebutton";

  // Keys: width 1556, height 827, x 0, y 17, setCloseButton false, setCloseButtonOptions,
  // zoomScale 1.05, and the layer's keys; the veil's alpha is then set to 0.7.
  explicit ModalDialog(const platform::Value& options = platform::Value());
  ~ModalDialog() override;

  void start() override;

  Hook onStart() const override { return ownOnStart_; }
  void setOnStart(Hook h) override { ownOnStart_ = std::move(h); }
  Notify onStarted() const override { return ownOnStarted_; }
  void setOnStarted(Notify h) override { ownOnStarted_ = std::move(h); }
  Hook onDismiss() const override { return ownOnDismiss_; }
  void setOnDismiss(Hook h) override { ownOnDismiss_ = std::move(h); }
  Notify onDismissed() const override { return ownOnDismissed_; }
  void setOnDismissed(Notify h) override { ownOnDismissed_ = std::move(h); }
  virtual Hook onClosePushed() const { return onClosePushed_; }
  virtual void setOnClosePushed(Hook h) { onClosePushed_ = std::move(h); }

  // The panel: callers add content with the panel's centre as origin.
  std::shared_ptr<platform::Sprite> contents() const override { return panel_; }
  const platform::Value& options() const { return _options; }
  const ActivatableButtonPtr& closeButton() const { return closeButton_; }
  const platform::DisplayObjectPtr& frame() const { return frame_; }

  // The frame drawn as a nine-slice image of FRAME_TEXTURE, or a drawn rounded panel when the
  // picture is not loaded.
  static platform::DisplayObjectPtr makeFrame(double width, double height);

  // Dialogs that are open (started and not yet gone); an open dialog keeps itself alive.
  static std::size_t openDialogCount();
  static void forTest_reset();

protected:
  // Subclasses' defaults go under the caller's options.
  ModalDialog(const platform::Value& defaults, const platform::Value& options);
  void pushClose();

private:
  void build();
  void tweenPanel(double alpha, double scale, std::function<void()> done);

  std::shared_ptr<platform::Sprite> panel_;
  platform::DisplayObjectPtr frame_;
  ActivatableButtonPtr closeButton_;
  Hook ownOnStart_, ownOnDismiss_, onClosePushed_;
  Notify ownOnStarted_, ownOnDismissed_;
};

using ModalDialogPtr = std::shared_ptr<ModalDialog>;

}  // namespace lexoria
