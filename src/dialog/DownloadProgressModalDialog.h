#pragma once
// The progress of a bulk download into the content cache: a dialog saying it is updating, a
// meter filling from the left and a line asking to wait until the bar is all red, over a
// full-screen patterned background that fades in and out with it.
#include <memory>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "dialog/ModalDialog.h"
#include "platform/uikit/TiledImage.h"

namespace lexoria {

class DownloadProgressModalDialog : public ModalDialog, public OwnedCallbacks<DownloadProgressModalDialog> {
public:
  static constexpr double BAR_MAX = 750;  // the meter's width at progress 1
  static constexpr const char* BACKGROUND_TEXTURE = "common_Download_BG";
  static constexpr const char* METER_BG_TEXTURE = "Modal_Download_MeterBG";
  static constexpr const char* METER_TEXTURE = "Modal_Download_Meter";

  // Options are merged over width 876 and height 467 (the caller's keys win).
  static std::shared_ptr<DownloadProgressModalDialog> create(const platform::Value& options = platform::Value());
  explicit DownloadProgressModalDialog(const platform::Value& options = platform::Value());
  ~DownloadProgressModalDialog() override;

  // Sets the meter's width to value × 750; the owner passes values from 0 to 1.
  void setProgress(double value);
  double progress() const { return progress_; }

  const std::shared_ptr<platform::TiledImage>& meter() const { return meter_; }
  // Null once the dialog has been dismissed and the background removed.
  const std::shared_ptr<platform::TiledImage>& background() const { return background_; }

private:
  void install();
  void removeBackground();

  std::shared_ptr<platform::TiledImage> meter_;
  std::shared_ptr<platform::TiledImage> background_;
  std::unique_ptr<StageCarpenter> carpenter_;
  double progress_ = 0;
};

}  // namespace lexoria
