/*
 * Puts up buttons whose handlers fail in different ways and lets the failure leave the handler.
 * The buttons are made once, before the scene is entered, and answer after enterScene activates
 * them.
 */
#include "benches/SceneTestGlobalErrorHandler.h"

#include "WyPlatform/AssetLookup.h"
#include "platform/data/Error.h"

namespace lexoria {

using namespace platform;

void SceneTestGlobalErrorHandler::registerClass() {
  registerBench<SceneTestGlobalErrorHandler>("LexoriaPackage.benches::SceneTestGlobalErrorHandler");
}

std::string SceneTestGlobalErrorHandler::className() const {
  return "LexoriaPackage.benches::SceneTestGlobalErrorHandler";
}

void SceneTestGlobalErrorHandler::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  // Keeps a repeated call from adding the buttons again.
  if (withError_) return;
  withError_ = textButton(*this, "Error with Error", [] { throw Error(ERROR_MESSAGE); }, 80, 0);
  // A raised value that is not an error object.
  withString_ = textButton(*this, "Error with String", [] { throw std::string(STRING_MESSAGE); }, 230, 0, withError_);
  // The lookup asks for a sprite that does not exist; the lines after it run only if it returns,
  // and would centre the image on (512, 384).
  realistic_ = textButton(*this, "Realistic Error", [this] {
    auto image = AssetLookup::getImage(MISSING_SPRITE);
    image->setPivot(image->width() / 2, image->height() / 2);
    image->setPosition(512, 384);
    addChild(image);
  }, 380, 0, withString_);
}

void SceneTestGlobalErrorHandler::enterScene(Event& e) {
  SceneTest::enterScene(e);
  activateButtons();
}

}  // namespace lexoria
