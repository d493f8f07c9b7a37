#pragma once
// What the parts of the login scene share: the scene they draw on and whose buttons they switch,
// the visit their timed steps belong to, the entry's parameters, the member-server facade and the
// saved-account record.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "WyPlatform/scene/Visit.h"
#include "config/LessonResults.h"
#include "platform/core/Value.h"
#include "shell/SceneContents.h"

namespace lexoria {

class LXQVServerAPIClient;

struct LoginContext {
  explicit LoginContext(SceneContents& owner) : scene(owner) {}

  SceneContents& scene;
  Visit visit;  // the timed steps and the update check of one entry
  platform::Value params;
  bool isPreOpen = false;
  bool cut = false;
  bool kickout = false;
  bool skipLogo = false;
  LXQVServerAPIClient* apiClient = nullptr;
  std::unique_ptr<LessonResults> accounts;  // "qvapp_accounts", opened when the form can be shown

  // A new entry with the scene parameters (an object, or anything else for none).
  void enter(const platform::Value& data);

  platform::DisplayObjectPtr byId(const std::string& id) const;
  void setVisible(const std::string& id, bool visible) const;
  // The facade's current member; none before any login.
  std::optional<std::string> memberId() const;

  // `f`, doing nothing once the scene is gone, and holding it while it runs.
  template <class F> auto guard(F f) const { return scene.guard(std::move(f)); }
  // `f`, doing nothing once this entry's visit is over.
  template <class F> auto visitGuard(F f) const { return visit.guard(std::move(f), scene.weak_from_this()); }

  // The configuration's default Japanese face.
  static std::string fontName();
  static void gotoScene(const char* name, platform::Value params);
  static void gotoSceneWithoutParams(const char* name);
  // The same scene again, through the pass-through scene, with the given parameters (or none).
  static void reenterLogin(const platform::Value& params);
};

}  // namespace lexoria
