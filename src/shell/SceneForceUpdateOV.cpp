/*
 * Reuses the base screen's plan builder and handlers, with a message as wide as the box and a
 * background and box that take no touches; OK calls the framework wrapper and does nothing without
 * one.
 */
#include "shell/SceneForceUpdateOV.h"

#include "shell/ContentsFWWrapper.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<SceneForceUpdateOV> SceneForceUpdateOV::create() {
  auto s = make<SceneForceUpdateOV>();
  s->init();
  return s;
}

std::string SceneForceUpdateOV::className() const { return SceneNames::FORCE_UPDATE_OV; }

Value SceneForceUpdateOV::plan() {
  // The message fills the white box (2000 by 660 from y 160), its lines centred.
  constexpr MessageBox FILLING_THE_BOX{160 + 60, {2000, 660}, 56};
  return systemPlan(message(), FILLING_THE_BOX, "common_button_bg", false);
}

void SceneForceUpdateOV::okPushed() {
  if (auto* fw = ContentsFWWrapper::instance()) fw->callHomeLoading();
}

void SceneForceUpdateOV::dispose() {
  // handlers_ does not record which event a listener belongs to, so each one is taken off all five
  // types.
  for (const auto& h : handlers_) {
    for (const char* type : {CREATE_SCENE, WILL_ENTER_SCENE, ENTER_SCENE, EXIT_SCENE, DID_EXIT_SCENE})
      removeEventListener(type, h);
  }
  handlers_.clear();
  SceneForceUpdate::dispose();
}

}  // namespace lexoria
