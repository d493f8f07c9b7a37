/*
 * Turns the configured list of developer scenes into a menu. getSceneSprites makes one button
 * description for each scene name, with a shortened label and a handler that goes to that scene.
 * The buttons carry no positions there; willEnterScene spreads them over the view, and enterScene
 * makes them answer.
 */
#include "benches/SceneTestHome.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

void SceneTestHome::registerClass() { registerBench<SceneTestHome>(SceneNames::TEST_HOME); }

std::string SceneTestHome::className() const { return SceneNames::TEST_HOME; }

std::string SceneTestHome::shortenTestSceneName(const std::string& qualifiedName) {
  // Cuts after whichever separator ends last. In "LexoriaPackage.benches::SceneTestHeaderBar" the
  // colons give 24 and the dot 15, so 24 stands; with neither, the whole name is kept.
  std::size_t cut = 0;
  if (auto colons = qualifiedName.rfind("::"); colons != std::string::npos) cut = colons + 2;
  if (auto dot = qualifiedName.rfind('.'); dot != std::string::npos && dot + 1 > cut) cut = dot + 1;
  std::string name = qualifiedName.substr(cut);
  static const std::string prefix = "SceneTest";
  if (name.rfind(prefix, 0) == 0) name = "Test " + name.substr(prefix.size());
  return name;
}

Value SceneTestHome::getSceneSprites() {
  Array buttons;
  for (const std::string& scene : ScenesPreference::testScenes()) {
    // The handler keeps its own copy of the name, because it runs long after this loop.
    buttons.push_back(Value::object({{"debugButton", Value::function([scene](const Array&) {
                                       StoryBoard::gotoScene(Value(scene));
                                       return Value();
                                     })},
                                     {"text", shortenTestSceneName(scene)}}));
  }
  const double w = ApplicationView::kLogicalWidth, h = ApplicationView::kLogicalHeight;
  // The paper is 10 smaller than the frame and shifted by 5, which leaves a border 5 wide on all
  // sides.
  return Value::array({
      Value::object({{"id", "frame"}, {"width", w}, {"height", h}, {"color", 0x903030}, {"x", 0}, {"y", 0}}),
      Value::object({{"id", "paper"}, {"width", w - 10}, {"height", h - 10}, {"color", 0xFFFFFF}, {"x", 5}, {"y", 5}}),
      Value::object({{"id", "buttons"}, {"x", 0}, {"y", 0}, {"inner", Value::array(std::move(buttons))}}),
  });
}

void SceneTestHome::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  // The first argument must match the id of the button group in getSceneSprites.
  layOutButtons("buttons", ApplicationView::kLogicalWidth, ApplicationView::kLogicalHeight, 300, 150);
}

void SceneTestHome::enterScene(Event& e) {
  SceneTest::enterScene(e);
  activateButtons();
}

}  // namespace lexoria
