#pragma once
// The pull-down explanation panel over the read-aloud part displays: a tab at the top edge of
// the view whose check button drops a white panel with the current step-explanation picture
// over a dimmed view, and lifts it again. While open the veil takes every touch outside the
// panel, so only the check button closes it.
//
// Made through create(), which builds the children once the panel is constructed.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ReadAloudCommonDisplay : public platform::Sprite, public OwnedCallbacks<ReadAloudCommonDisplay> {
public:
  using CallBack = std::function<void(const std::string& type)>;

  static constexpr const char* TYPE_OPEN = "CommonDisplay_open";
  static constexpr const char* TYPE_CLOSE = "CommonDisplay_close";
  static constexpr double IMAGE_AREA_WIDTH = 1500;
  static constexpr double IMAGE_AREA_HEIGHT = 640;
  static constexpr double IMAGE_AREA_X = 356;

  static std::shared_ptr<ReadAloudCommonDisplay> create(PausableJugglerPtr juggler, CallBack callBack);

  // The scheduler is not used.
  ReadAloudCommonDisplay(PausableJugglerPtr juggler, CallBack callBack);
  ~ReadAloudCommonDisplay() override;

  // Opens the panel when closed, closes it when open.
  void onPushBtnCheck();
  // Replaces the step-explanation picture (an asset name, or a content path naming it).
  void updateImage(const std::string& name);
  void dispose() override;
  bool isActive() const { return _pullState == 1; }

  // Read by the scene and tests.
  const std::shared_ptr<platform::Quad>& veil() const { return _veil; }
  const std::shared_ptr<platform::Quad>& imageArea() const { return _imageArea; }
  const std::shared_ptr<platform::Sprite>& pictureHolder() const { return _pictureHolder; }
  platform::DisplayObjectPtr buttonArea() const;
  ActivatableButtonPtr btnCheck() const;

protected:
  void setStage();
  void centrePicture();

  std::unique_ptr<StageCarpenter> _stageCarpenter;
  CallBack _callBack;
  std::shared_ptr<platform::Quad> _veil;
  std::shared_ptr<platform::Quad> _imageArea;
  std::shared_ptr<platform::Sprite> _pictureHolder;
  int _pullState = -1;
  bool _disposed = false;
};

}  // namespace lexoria
