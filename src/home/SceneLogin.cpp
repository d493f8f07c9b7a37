/*
 * Makes the login scene and registers its factory under SceneNames::LOGIN, the same name className
 * returns, so a lookup by name and the scene itself agree.
 */
#include "home/SceneLogin.h"

#include "platform/core/ClassRegistry.h"
#include "shell/SceneNames.h"

namespace lexoria {

std::shared_ptr<SceneLogin> SceneLogin::create() { return SceneContents::makeScene<SceneLogin>(); }

std::string SceneLogin::className() const { return SceneNames::LOGIN; }

void SceneLogin::registerClass() {
  platform::ClassRegistry::instance().add(SceneNames::LOGIN,
                                          [] { return std::static_pointer_cast<platform::Object>(SceneLogin::create()); });
}

}  // namespace lexoria
