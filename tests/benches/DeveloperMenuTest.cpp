// The way in: the safety gate without debug, the developer menu and its home buttons, the
// home's developer overlay and the developer start scene.
#include <gtest/gtest.h>

#include <cmath>

#include "BenchFixture.h"
#include "platform/core/Trace.h"
#include "shell/ScenesPreference.h"

using namespace lexoria;
using platform::Value;

namespace benchtest {
namespace {

// Collects the children of the box with the id "buttons" in display order. A missing box gives an
// empty list, and a child of another type gives a null entry, so positions stay equal to child
// indexes; callers check the size and the entries.
std::vector<std::shared_ptr<StandardButton>> menuButtons(SceneTestHome& home) {
  std::vector<std::shared_ptr<StandardButton>> out;
  auto box = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(home.stageCarpenter->getById("buttons"));
  if (!box) return out;
  for (int i = 0; i < box->numChildren(); ++i) out.push_back(std::dynamic_pointer_cast<StandardButton>(box->getChildAt(i)));
  return out;
}

TEST_F(BenchFixture, WithDebugOffEveryRouteToTheDeveloperScenesIsClosed) {
  // The switches ask for both the canned client and a developer start scene while debug itself is
  // false, so the test shows that debug overrules them.
  Preference::DeveloperSwitches switches;
  switches.debugUseDummyLXServerAPIClient = true;
  switches.debugStartScene.enabled = true;
  switches.debugStartScene.scene = SceneNames::TEST_HOME;
  configure(false, switches);
  start();
  ASSERT_TRUE(finish());
  EXPECT_EQ(StoryBoard::getCurrentSceneName(), SceneNames::LOGIN) << "the start scene is ignored";
  EXPECT_FALSE(pref->debugStartScene().enabled);
  EXPECT_FALSE(pref->memberApiSettings().debugUseDummyLXServerAPIClient);
  // The registry answers a bench name with null, as it would for a class that cannot be made,
  // while the direct call of create() further down has to throw.
  for (const std::string& name : benchNames()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::ClassRegistry::instance().create(name), nullptr);
  }
  EXPECT_THROW(SceneTestHome::create(), platform::Error);
  // Both ways of refusing are accepted, an exception or a request that leads nowhere. The result
  // of the wait is not checked for that reason; what counts is the scene name read after the
  // block.
  try {
    StoryBoard::gotoScene(Value(SceneNames::TEST_HOME));
    pumpUntil([] { return stackIdle(); });
    headless->stepFrames(60);
  } catch (const std::exception&) {
    // The scene stack refuses a class that makes nothing.
  }
  EXPECT_NE(StoryBoard::getCurrentSceneName(), SceneNames::TEST_HOME);
  // Even with the dummy switch forced into the member-server settings, no canned client is made.
  LXQVServerAPIClient::disposeInstance();
  // The settings are copied into a new object, so the ones in force stay as they are until the
  // copy is installed. The old client was disposed first, so the getInstance() below has to build
  // one from the new settings.
  auto settings = std::make_shared<MemberApiSettings>(*memberApiSettings());
  settings->debug = settings->debugUseDummyLXServerAPIClient = true;
  installMemberApiSettings(settings);
  // dynamic_cast gives null when the client is of another type, so null is the passing result
  // here.
  EXPECT_EQ(dynamic_cast<TestDummyLXQVServerAPIClient*>(&LXQVServerAPIClient::getInstance()), nullptr);
}

TEST_F(BenchFixture, TheMenuListsEveryBenchAndABenchHasOneHomeButtonBackToIt) {
  start();
  ASSERT_TRUE(reachLogin());
  auto home = enter<SceneTestHome>(SceneNames::TEST_HOME);
  ASSERT_TRUE(home);
  EXPECT_FALSE(home->homeButton());
  auto buttons = menuButtons(*home);
  // Fatal on purpose: the loop and the fixed indexes up to 21 below read the list without a
  // further check.
  ASSERT_EQ(buttons.size(), 22u);
  const auto& scenes = ScenesPreference::testScenes();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    ASSERT_TRUE(buttons[i]);
    // The order counts as well: button i has to carry the shortened name of scene i.
    EXPECT_EQ(buttons[i]->labelField()->text(), SceneTestHome::shortenTestSceneName(scenes[i]));
    EXPECT_TRUE(buttons[i]->isActive());
  }
  struct Case {
    std::size_t index;
    const char* label;
  };
  // These labels are written out because the loop above compares with the result of
  // shortenTestSceneName(), and a mistake in that function could show up on both sides.
  for (const Case& c : {Case{0, "Test HeaderBar"}, Case{5, "Test LXServerAPIClient"}, Case{19, "Test ResultBoard"},
                        Case{20, "SceneFirstGoalSetting"}, Case{21, "SceneMovieHowToUse"}})
    EXPECT_EQ(buttons[c.index]->labelField()->text(), c.label);
  // An even grid filled row by row inside the view.
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    // Two neighbours with the same y belong to one row, and x must grow; otherwise a new row has
    // begun, and y must grow. A button placed on top of its predecessor fails, since equal y then
    // demands a larger x.
    const bool sameRow = buttons[i]->y() == buttons[i - 1]->y();
    EXPECT_TRUE(sameRow ? buttons[i]->x() > buttons[i - 1]->x() : buttons[i]->y() > buttons[i - 1]->y()) << i;
  }
  // The loop has shown that y does not fall from one button to the next, so the last button stands
  // in the lowest row.
  EXPECT_LE(buttons.back()->y() + buttons.back()->height(), 1242);
  shot("90_01_test_menu");

  tapObject(buttons[10]);  // Test PreferenceSaved
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == "LexoriaPackage.benches::SceneTestPreferenceSaved" && stackIdle(); }));
  auto bench = std::dynamic_pointer_cast<SceneTest>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(bench && bench->homeButton());
  EXPECT_EQ(bench->homeButton()->x(), SceneTest::HOME_BUTTON_X);
  EXPECT_EQ(bench->homeButton()->y(), SceneTest::HOME_BUTTON_Y);
  // Kept apart from the bench, which drops its own pointer on leaving; without this copy the
  // button's parent could not be checked at the end.
  auto button = bench->homeButton();
  headless->step(0.6);
  tapObject(button);
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TEST_HOME && stackIdle(); }));
  EXPECT_FALSE(bench->homeButton()) << "leaving the bench removes its home button";
  EXPECT_FALSE(button->parent());
}

TEST_F(BenchFixture, TheOverlayOffersNineShortcutsOverAVeilAndItsToggleHidesThemAll) {
  start();
  ASSERT_TRUE(reachLogin());
  auto scene = StoryBoard::getCurrentScene();
  // The overlay has the group of veil and shortcuts as child 0 and the toggle as child 1.
  auto overlay = ScenesPreference::getDebugButtons(*scene);
  auto group = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(overlay->getChildAt(0));
  ASSERT_TRUE(group);
  // The veil is child 0 and the nine shortcuts follow, so shortcut i is child i + 1 in the loop
  // below.
  ASSERT_EQ(group->numChildren(), 10);
  EXPECT_EQ(group->getChildAt(0)->width(), 2208);
  EXPECT_EQ(group->getChildAt(0)->alpha(), 0.6);
  EXPECT_TRUE(group->getChildAt(0)->touchable()) << "the home behind the veil takes no touches";
  for (int i = 0; i < 9; ++i) {
    auto b = std::dynamic_pointer_cast<StandardButton>(group->getChildAt(i + 1));
    ASSERT_TRUE(b) << i;
    EXPECT_EQ(b->labelField()->text(), ScenesPreference::debugButtonsList()[static_cast<std::size_t>(i)].label);
    // Six columns 320 apart, rows 135 apart. Shortcut 5 ends the first row at x 1649, y 10;
    // shortcut 7 is column 1 of row 1, at x 369, y 145.
    EXPECT_EQ(b->x(), (i % 6) * 320 + 49);
    EXPECT_EQ(b->y(), (i / 6) * 135 + 10);
  }
  auto toggle = std::dynamic_pointer_cast<ActivatableButton>(overlay->getChildAt(1));
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->x(), 0);
  EXPECT_EQ(toggle->scaleX(), 0.5);
  EXPECT_EQ(toggle->alpha(), 0.4);
  // The event is sent straight to the toggle, so no touch position is involved. The toggle lies
  // outside the group it hides, which is why it can bring the group back.
  toggle->dispatchEventWith("triggered");
  EXPECT_FALSE(group->visible());
  toggle->dispatchEventWith("triggered");
  EXPECT_TRUE(group->visible());
  overlay->dispose();
}

// The developer start scene: a recording scene stands for the scene it enters.
class StartScene : public BenchFixture {
protected:
  // Prepares a recorder for two scene names. One test calls this several times, so the records of
  // the round before have to be cleared here.
  void SetUp() override {
    BenchFixture::SetUp();
    entered.clear();
    for (const char* name : {SceneNames::ROLEPLAY, "LexoriaPackage.elsewhere::SceneElsewhere"})
      shelltest::registerNamedScene(name, [this](const std::string& n, const Value& p) { entered.push_back({n, p}); });
    // The canned replies are copied into the package so that a test can change one there and leave
    // the source tree alone. overwrite_existing lets the copy succeed over files that are already
    // present.
    std::filesystem::copy(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "app" / "stub", package / "stub",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // Configures the start scene, starts the app and waits for an outcome. The configuration has to
  // come before start(), which acts on it.
  void startWith(const std::string& scene, Value params, bool autoLogin = false) {
    Preference::DeveloperSwitches s;
    s.debugStartScene = {true, autoLogin, scene, std::move(params)};
    configure(true, s);
    start();
    // Ends on an entered scene or on an error dialog, whichever comes first. The result is not
    // checked here, because each caller expects a different one.
    pumpUntil([this] { return !entered.empty() || GlobalErrorHandler::lastDialog(); }, 2500);
    // Goes on after the first outcome so that a second entry would be recorded too; the callers'
    // check for exactly one entry depends on it.
    headless->stepFrames(60);
  }
  // Scene name and parameters of each recorded entry, in order, written by the callbacks
  // registered in SetUp.
  std::vector<std::pair<std::string, Value>> entered;
};

TEST_F(StartScene, EntersItsSceneWithTheGivenTheShortcutsOrNoParameters) {
  struct Case {
    const char* scene;
    Value params;
    Value expected;
  };
  // Parameters that are given are passed on. With null, the role-play scene gets the lesson of its
  // shortcut, while a scene without a shortcut gets nothing; the last row repeats that with a
  // default-constructed Value.
  const std::vector<Case> cases = {
      {SceneNames::ROLEPLAY, Value::object({{"lessonData", "X"}}), Value::object({{"lessonData", "X"}})},
      {SceneNames::ROLEPLAY, Value::null(), Value::object({{"lessonData", "P201612RPZA01"}})},
      {"LexoriaPackage.elsewhere::SceneElsewhere", Value::null(), Value::null()},
      {"LexoriaPackage.elsewhere::SceneElsewhere", Value(), Value::null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.params.toString());
    // Each case needs a freshly started app. The first round takes down what gtest set up, and the
    // last SetUp is matched by gtest's own TearDown, so the calls stay in pairs.
    TearDown();
    SetUp();
    startWith(c.scene, c.params);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].first, c.scene);
    // When nothing is expected, null and undefined both pass; otherwise the values must be equal.
    EXPECT_TRUE(c.expected.isNull() ? entered[0].second.isNullish() : entered[0].second == c.expected)
        << entered[0].second.toString();
  }
}

TEST_F(StartScene, AutoLoginEntersTheSceneOnceAfterTheLoginAnswered) {
  startWith(SceneNames::ROLEPLAY, Value::null(), true);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].second["lessonData"], Value("P201612RPZA01"));
  // This id shows that the login reply was processed and the scene was not simply entered without
  // it.
  EXPECT_EQ(LXQVServerAPIClient::getInstance().unique_id(), "demo0001");
  EXPECT_FALSE(GlobalErrorHandler::lastDialog());
}

TEST_F(StartScene, AFailedAutoLoginEndsInTheUncaughtErrorDialogWithTheCodeAndItsMessage) {
  platform::ScopedTraceCapture trace;
  // Replaces the login reply after SetUp has copied the good one and before the app starts, so the
  // automatic login is answered with result code 100.
  ASSERT_TRUE(platform::writeFileAtomically(package / "stub" / "account" / "login",
                                            "<response><header><resultCode>100</resultCode></header></response>"));
  startWith(SceneNames::ROLEPLAY, Value::null(), true);
  EXPECT_TRUE(entered.empty());
  EXPECT_TRUE(GlobalErrorHandler::lastDialog());
  // The message is taken from the client itself, so the test fixes the form of the line, prefix,
  // code and message, without repeating that wording.
  EXPECT_TRUE(trace.contains("デバッグ起動時のテストログインに失敗しました:[LX] 100 " +
                             LXQVServerAPIClient::getInstance().getMessageFromResultCode(100)));
  // A failed login must not write the password to the trace.
  EXPECT_FALSE(trace.contains("sample-pass"));
}

}  // namespace
}  // namespace benchtest
