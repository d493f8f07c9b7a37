/*
 * Gives the login's parts their shared state and their way to other scenes. Each entry starts a
 * new visit and resets the flags from the scene parameters, while the static helpers wrap
 * parameters in the form the story board receives.
 */
#include "home/login/LoginContext.h"

#include <exception>

#include "WyPlatform/scene/StoryBoard.h"
#include "config/Preference.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

namespace {

Value paramsOf(Value p) { return Value::object({{"params", std::move(p)}}); }

}  // namespace

void LoginContext::enter(const Value& data) {
  visit.begin();
  // Anything but an object becomes an empty one, so the flags below read as unset.
  params = data.isObject() ? data : Value::object();
  isPreOpen = params["isPreOpen"].truthy();
  cut = params["cut"].truthy();
  kickout = params["kickout"].truthy();
  // Presence alone counts here: skipLogo given as false still sets the flag, while cut given as
  // false does not.
  skipLogo = params.has("skipLogo");
}

DisplayObjectPtr LoginContext::byId(const std::string& id) const {
  return scene.stageCarpenter ? scene.stageCarpenter->getById(id) : nullptr;
}

void LoginContext::setVisible(const std::string& id, bool visible) const {
  // An id the stage lacks is passed over silently.
  if (auto o = byId(id)) o->setVisible(visible);
}

std::optional<std::string> LoginContext::memberId() const {
  if (!apiClient || apiClient->unique_id().empty()) return std::nullopt;
  return apiClient->unique_id();
}

std::string LoginContext::fontName() {
  try {
    return Preference::current().defaultJapaneseFont();
  } catch (const std::exception&) {
    return "StandardJapaneseFont";
  }
}

void LoginContext::gotoScene(const char* name, Value params) {
  StoryBoard::gotoScene(Value(name), paramsOf(std::move(params)));
}

void LoginContext::gotoSceneWithoutParams(const char* name) { StoryBoard::gotoScene(Value(name)); }

void LoginContext::reenterLogin(const Value& params) {
  // The parameters end up nested twice. For cut = true the story board gets params {next: login,
  // option: {params: {cut: true}}}.
  Value option = params.isUndefined() ? Value::object() : paramsOf(params);
  gotoScene(SceneNames::TRANSITION, Value::object({{"next", SceneNames::LOGIN}, {"option", option}}));
}

}  // namespace lexoria
