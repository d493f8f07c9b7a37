#pragma once
// The one busy indicator: an animated object centred in the view above everything, optionally
// over a dimming layer that blocks touches. Shows do not nest: one hide ends any number of shows.
#include <functional>
#include <memory>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "platform/display/animation/IAnimatable.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class LoadingIndicator : public platform::Sprite, public platform::IAnimatable {
public:
  using Factory = std::function<std::shared_ptr<LoadingIndicator>()>;

  // The class whose instance show() displays.
  static void setIndicatorClass(Factory factory);
  template <class T> static void setIndicatorClass() {
    setIndicatorClass([] { return platform::make<T>(); });
  }
  static std::shared_ptr<LoadingIndicator> getIndicator();

  static void show(const ApplicationView& view, bool showLayer = false);
  // The application's view, or the logical stage before there is one.
  static void show(bool showLayer = false);
  static void hide();
  static bool isShowing();
  // The instance made by the first show, or null.
  static std::shared_ptr<LoadingIndicator> instance();
  // Hides and forgets the instance (tests).
  static void forTest_reset();

  void startSpin();
  void stopSpin();
  void advanceTime(double) override {}

private:
  static void showAt(double x, double y, bool showLayer);
};

}  // namespace lexoria
