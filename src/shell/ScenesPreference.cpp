/*
 * Turns requests such as home, login or exit into StoryBoard calls, choosing by the stored mode,
 * the current scene, the hardware or whether the application can be finalized. Scene parameters
 * travel wrapped under `params`, and login is also the fallback when no home fits or the
 * application cannot end. The debug shortcuts form one constant list that feeds the overlay's
 * buttons, the parameter lookup and the list of scenes for the first download.
 */
#include "shell/ScenesPreference.h"

#include <cmath>
#include <set>

#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/button/StandardButton.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/HardwareInfo.h"
#include "config/LessonResults.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

namespace {

// An empty id and a client that throws both give nullopt, so the caller has one case to handle.
std::optional<std::string> currentUniqueId() {
  try {
    const std::string& id = LXQVServerAPIClient::getInstance().unique_id();
    if (!id.empty()) return id;
  } catch (const std::exception& e) {
    trace(std::string("[ScenesPreference] no member-server client: ") + e.what());
  }
  return std::nullopt;
}

// StoryBoard is given options, not bare parameters: {cut: true} goes in as {params: {cut: true}}.
Value withParams(const Value& params) { return Value::object({{"params", params}}); }

}  // namespace

const std::vector<std::string>& ScenesPreference::testScenes() {
  static const std::vector<std::string> scenes = [] {
    std::vector<std::string> v;
    // These get the package prefix: SceneTestBGM becomes LexoriaPackage.benches::SceneTestBGM. The
    // two added after the loop are full names already.
    for (const char* n : {"SceneTestHeaderBar", "SceneTestBGM", "SceneTestModalDialogs", "SceneTestBackgroundImage",
                          "SceneTestSpeakingJudgeAgent", "SceneTestLXServerAPIClient", "SceneTestDragDropClasses",
                          "SceneTestContentsFW", "SceneTestScrollField", "SceneTestResourceDownloader",
                          "SceneTestPreferenceSaved", "SceneTestLoadingIndicator", "SceneTestFirstTimeDownload",
                          "SceneTestTextField", "SceneTestGlobalErrorHandler", "SceneTestNativeAnimationPlayer",
                          "SceneTestNativeMoviePlayer", "SceneTestMailbox", "SceneTestFontsAndTypeWriter",
                          "SceneTestResultBoard"})
      v.push_back(std::string("LexoriaPackage.benches::") + n);
    v.push_back(SceneNames::FIRST_GOAL_SETTING);
    v.push_back(SceneNames::MOVIE_HOW_TO_USE);
    return v;
  }();
  return scenes;
}

// The order counts: it sets each button's place in the overlay's grid, and the first entry of a
// scene supplies its debug parameters.
const std::vector<ScenesPreference::DebugButton>& ScenesPreference::debugButtonsList() {
  static const std::vector<DebugButton> list = {
      {"ROLEPLAY", SceneNames::ROLEPLAY, Value::object({{"lessonData", "P201612RPZA01"}})},
      {"パタプラ", SceneNames::PATTERN_PRACTICE, Value::object({{"lessonData", "P201612PPZA01"}})},
      {"Listening", SceneNames::LISTENING, Value::object({{"lessonData", "R201604LRLA03"}})},
      {"Sort", SceneNames::WORD_SORTS, Value::object({{"lessonData", "R201604FIZA03"}})},
      {"メンテ", SceneNames::MAINTENANCE, Value::object({{"error", "メンテナンス情報\n今日はメンテナンス"}})},
      {"強制update", SceneNames::FORCE_UPDATE,
       Value::object({{"url", "https://www.example.com/lexoria/update.html"}, {"version", "1.0"}})},
      {"LisTest", SceneNames::LISTENING_TEST, Value::object({{"lessonData", "R201600AC"}})},
      {"Test Menu", SceneNames::TEST_HOME, Value::object()},
      {"Writing", SceneNames::WRITING, Value::object({{"lessonData", "R201604WRWA03"}})},
  };
  return list;
}

std::uint32_t ScenesPreference::getSelectModeId() {
  Value info = LessonResults::getUserSelectInfo(currentUniqueId());
  if (!info.isObject()) return 4294967295u;
  const Value& mode = info["selectedModeId"];
  if (mode.isUndefined() || mode.isNull()) return 0;
  double d = mode.toNumber();
  if (!std::isfinite(d)) return 0;
  // Wraps as an unsigned 32-bit conversion does: 2.9 gives 2 and 4294967297 gives 1. fmod keeps
  // the sign, so -1 stays -1 and the next line lifts it to 4294967295; casting a negative double
  // to unsigned would be undefined.
  double m = std::fmod(std::trunc(d), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m);
}

void ScenesPreference::gotoLoginThroughTransition(Value params) {
  if (!params.isObject()) params = Value::object();
  params.set("cut", true);
  // Two layers: the outer params are the transition's own, and `option` holds another params
  // object meant for the login scene.
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        withParams(Value::object({{"next", SceneNames::LOGIN}, {"option", withParams(params)}})));
}

void ScenesPreference::gotoHome() {
  // Modes other than 1 and 2 lead to login, including 0 for a record without a mode and 4294967295
  // for no record.
  std::uint32_t mode = getSelectModeId();
  if (mode == 1) StoryBoard::gotoScene(Value(SceneNames::APP_TOP), withParams(Value::object()));
  else if (mode == 2) StoryBoard::gotoScene(Value(SceneNames::SHORT_TERM_APP_TOP), withParams(Value::object()));
  else gotoLoginThroughTransition();
}

void ScenesPreference::gotoLogin() {
  // When login is already showing, another scene is put between, so login is not entered directly
  // from itself.
  if (StoryBoard::getCurrentSceneName() == SceneNames::LOGIN) return gotoLoginThroughTransition();
  StoryBoard::gotoScene(Value(SceneNames::LOGIN), withParams(Value::object({{"cut", true}})));
}

void ScenesPreference::gotoForceUpdate(const std::string& version, const std::string& url) {
  // The tablet scene ignores parameters, so version and url go only to the general one, which
  // itself reads just the url.
  if (HardwareInfo::isTablet(HardwareInfo::getHardwareType()))
    StoryBoard::gotoScene(Value(SceneNames::FORCE_UPDATE_OV), withParams(Value::object()));
  else
    StoryBoard::gotoScene(Value(SceneNames::FORCE_UPDATE),
                          withParams(Value::object({{"version", version}, {"url", url}})));
}

void ScenesPreference::exitApplication() {
  auto* fw = ContentsFWWrapper::instance();
  if (fw && fw->isFinalizable()) fw->finalize();
  else gotoLogin();
}

Value ScenesPreference::getDebugParameterForScene(const std::string& scene) {
  for (const auto& b : debugButtonsList())
    if (b.scene == scene) return b.params;
  return Value::null();
}

std::vector<std::string> ScenesPreference::classesForFirstDownload() {
  std::set<std::string> seen;
  std::vector<std::string> out;
  // insert() reports true only the first time a scene is seen; the vector keeps the list's order,
  // which the set alone would lose.
  for (const auto& b : debugButtonsList())
    if (seen.insert(b.scene).second) out.push_back(b.scene);
  return out;
}

// Puts two separately built parts into one sprite: a panel with the shortcuts, and a small button
// that shows or hides it. Being beside the panel, not in it, the button stays when the panel is
// hidden.
std::shared_ptr<Sprite> ScenesPreference::getDebugButtons(Scene& scene) {
  const auto& view = ApplicationView::view();
  double fw = view ? view->fullWidth() : 2208, fh = view ? view->fullHeight() : 1242;
  Array buttons;
  // Plans apply only x and y of an entry's own keys; the rest of a placement goes in "start".
  buttons.push_back(Value::object({{"width", fw},
                                   {"height", fh},
                                   {"color", 0x000000},
                                   {"touchable", true},
                                   {"start", Value::object({{"x", 0}, {"y", 0}, {"alpha", 0.6}})}}));
  const auto& list = debugButtonsList();
  // Six to a row, 320 apart and 135 down: index 7 lands in column 1, row 1, at x 369 and y 145.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DebugButton b = list[i];
    buttons.push_back(Value::object({{"textButton", Value::function([b](const Array&) {
                                        StoryBoard::gotoScene(Value(b.scene), withParams(b.params));
                                        return Value();
                                      })},
                                     {"text", b.label},
                                     {"style", StandardButton::STYLE_APPTOP},
                                     {"x", static_cast<double>(i % 6) * 320 + 49},
                                     {"y", std::floor(static_cast<double>(i) / 6) * 135 + 10}}));
  }
  auto root = make<Sprite>();
  auto carpenter = std::make_shared<StageCarpenter>(Value::array(
      {Value::object({{"id", "debug_buttons"}, {"x", 0}, {"y", 0}, {"inner", Value::array(std::move(buttons))}})}));
  // The button only watches the panel's builder; if that is gone, a press does nothing.
  std::weak_ptr<StageCarpenter> weak = carpenter;
  Value close = Value::object({{"id", "modalBtnClose"},
                               {"name", "Modal_Button_Close"},
                               {"button", Value::function([weak](const Array&) {
                                  if (auto c = weak.lock())
                                    if (auto g = c->getById("debug_buttons")) g->setVisible(!g->visible());
                                  return Value();
                                })},
                               {"start", Value::object({{"x", 0}, {"y", 0}, {"scaleX", 0.5}, {"scaleY", 0.5},
                                                        {"alpha", 0.4}})}});
  auto plan = std::make_shared<StageCarpenter>(Value::array({close}));
  carpenter->create(root, &scene);
  // If the button cannot be built, the error is traced and the overlay still comes back with its
  // panel.
  try {
    plan->create(root, &scene);
  } catch (const std::exception& e) {
    trace(std::string("[ScenesPreference] ") + e.what());
  }
  carpenter->start();
  plan->start();
  // The overlay's listeners keep its builders alive as long as it exists.
  root->addEventListener("debugButtons.keep", [carpenter, plan](Event&) {});
  return root;
}

}  // namespace lexoria
