// The shortcuts to the standard places, the system scenes, the member-server error routing and
// background handling on the running application.
#include "WyPlatform/scene/SceneTransition.h"
#include "config/LessonResults.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/PauseModalDialog.h"
#include "platform/runtime/Browser.h"
#include "shell/MemberErrorRouting.h"
#include "shell/SceneContents.h"
#include "shell/SceneForceUpdate.h"
#include "shell/SceneLoginStandIn.h"
#include "shell/SceneMaintenance.h"
#include "shell/ScenesPreference.h"
#include "shell/StartupFixture.h"

using namespace lexoria;
using platform::Value;

namespace {

// Records the parameters each named scene was entered with.
struct Visits {
  // In order of entry, as scene name and the data it was entered with.
  std::vector<std::pair<std::string, Value>> entered;
};

// A function-local static, so the recording callbacks can reach it without a pointer to a fixture
// that may be gone. It is shared by all tests in the file, which is why SetUp empties it.
Visits& visits() {
  static Visits v;
  return v;
}

void registerRecorded(const std::string& name) {
  shelltest::registerNamedScene(name, [](const std::string& n, const Value& data) { visits().entered.emplace_back(n, data); });
}

// A header bar whose pause button opens the pause dialog and pauses the scene.
class FakeHeaderBar : public ContentsHeaderBar {
public:
  // Keeps a plain pointer to the scene and doesn't own it, so the button must not be pushed once
  // the scene is destroyed.
  explicit FakeHeaderBar(SceneContents& s) : scene(&s) {}
  void reset() override {}
  void activateButtons() override { active = true; }
  void deactivateButtons() override { active = false; }
  void pauseButtonPushed() override {
    // One dialog at a time. The pointer is not cleared when the dialog closes, so a test that
    // wants a new one has to reset it.
    if (dialog) return;
    dialog = platform::make<PauseModalDialog>(Value(), nullptr, nullptr, true);
    dialog->start();
    // The scene reacts to this event by pausing its juggler; opening the dialog alone would leave
    // the lesson running.
    scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  }
  SceneContents* scene;
  bool active = true;
  std::shared_ptr<PauseModalDialog> dialog;
};

// Serves as the class name, the key in the class registry and the scene name given to StoryBoard,
// so the three can't drift apart.
constexpr const char* kPausable = "test.shell::PausableScene";

class PausableScene : public SceneContents {
public:
  std::string className() const override { return kPausable; }
  // Entered with a lesson id that has no document to wait for.
  bool shouldWaitBeforeChangeScene(const Value&, std::function<void(bool)>) override { return false; }
};

class Navigation : public shelltest::StartupFixture {
protected:
  // The scenes and images are registered before start(), so they are in place for whatever the
  // application loads. Each test then begins at login with an empty record of visits.
  void SetUp() override {
    StartupFixture::SetUp();
    visits() = Visits{};
    for (const char* n : {SceneNames::APP_TOP, SceneNames::SHORT_TERM_APP_TOP})
      registerRecorded(n);
    atlas("images/v1/v1_common_0", {"common_button_bg", "common_button_maintenance_close"});
    start();
    ASSERT_TRUE(reachLogin());
  }
  void TearDown() override {
    // The factory refers to a shared_ptr that is local to the test, so it must be removed before
    // another test makes a content scene.
    SceneContents::setHeaderBarFactory(nullptr);
    StartupFixture::TearDown();
  }
  // The name alone can match while the change is still under way, so the scene stack has to be
  // idle too.
  bool reach(const std::string& name) {
    return pumpUntil([&] { return StoryBoard::getCurrentSceneName() == name && stackIdle(); });
  }
  void tap(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }
  // Content scenes get the fake header bar (the latest one made in `bar`); kPausable is one.
  static void usePausableScene(std::shared_ptr<FakeHeaderBar>& bar) {
    SceneContents::setHeaderBarFactory([&bar](SceneContents& s, std::shared_ptr<PausableJuggler>) {
      bar = platform::make<FakeHeaderBar>(s);
      return bar;
    });
    // gotoScene receives a name, so the registry must know how to build the class behind it.
    platform::ClassRegistry::instance().add(kPausable, [] {
      return std::static_pointer_cast<platform::Object>(SceneContents::makeScene<PausableScene>());
    });
  }
};

}  // namespace

TEST_F(Navigation, HomeFollowsTheStoredMode) {
  // A mode stored as the text "2" counts as 2. A record without the key gives 0 and no record
  // gives 4294967295, the largest 32-bit value; both lead to login.
  struct Case {
    Value record;  // undefined: no record
    const char* scene;
    std::uint32_t mode;
  } cases[] = {{Value::object({{"selectedModeId", 1}}), SceneNames::APP_TOP, 1},
               {Value::object({{"selectedModeId", "2"}}), SceneNames::SHORT_TERM_APP_TOP, 2},
               {Value::object({{"level", 3}}), SceneNames::LOGIN, 0},
               {Value(), SceneNames::LOGIN, 4294967295u}};
  for (const auto& c : cases) {
    if (c.record.isObject()) LessonResults::saveUserSelectInfo(std::nullopt, c.record);
    else LessonResults::removeUserSelectInfo(std::nullopt);
    EXPECT_EQ(ScenesPreference::getSelectModeId(), c.mode);
    // Moves away first, so that arriving at the expected scene is a real change and not the place
    // where the last pass ended.
    StoryBoard::gotoScene(Value(SceneNames::MAINTENANCE));
    ASSERT_TRUE(reach(SceneNames::MAINTENANCE));
    // Cleared after the detour, so that exactly one entry is left to count: the one gotoHome
    // causes.
    visits() = Visits{};
    ScenesPreference::gotoHome();
    ASSERT_TRUE(reach(c.scene)) << c.scene;
    if (std::string(c.scene) == SceneNames::LOGIN) {
      auto login = std::dynamic_pointer_cast<SceneLoginStandIn>(StoryBoard::getCurrentScene());
      ASSERT_TRUE(login);
      // Login is entered with cut set, while the two top scenes get an empty object.
      EXPECT_TRUE(login->enteredWith()["cut"].truthy());
    } else {
      ASSERT_EQ(visits().entered.size(), 1u);
      EXPECT_TRUE(visits().entered[0].second.isObject());
      EXPECT_TRUE(visits().entered[0].second.obj().empty());
    }
  }
}

TEST_F(Navigation, LoginFromTheLoginSceneComesAfresh) {
  auto before = StoryBoard::getCurrentScene();
  ScenesPreference::gotoLogin();
  // The scene's name is LOGIN both before and after, so waiting for it alone would succeed at
  // once. Seeing the transition first proves that the old scene was left.
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TRANSITION; }));
  ASSERT_TRUE(reachLogin());
  auto login = std::dynamic_pointer_cast<SceneLoginStandIn>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->enteredWith()["cut"].truthy());
  EXPECT_TRUE(ScenesPreference::getDebugParameterForScene(SceneNames::MAINTENANCE)["error"].isString());
  // A scene without test parameters gives null.
  EXPECT_TRUE(ScenesPreference::getDebugParameterForScene("test.none::Scene").isNull());
  EXPECT_EQ(ScenesPreference::testScenes().size(), 22u);
  EXPECT_EQ(ScenesPreference::classesForFirstDownload().size(), 9u);
}

TEST_F(Navigation, ForcedUpdateByDeviceKind) {
  auto opener = std::make_shared<platform::RecordingBrowserOpener>();
  platform::Runtime::instance().setBrowserOpener(opener);
  // The kind decides which of the two update scenes comes up: this one gets FORCE_UPDATE_OV and
  // iOS gets FORCE_UPDATE.
  HardwareInfo::setHardwareType("Tavimo_2");
  ScenesPreference::gotoForceUpdate("9.0.0", "https://www.example.com/u");
  ASSERT_TRUE(reach(SceneNames::FORCE_UPDATE_OV));

  // iOS: every press opens the page and the application never ends.
  HardwareInfo::setHardwareType("iOS");
  ScenesPreference::gotoForceUpdate("9.0.0", "https://www.example.com/u");
  ASSERT_TRUE(reach(SceneNames::FORCE_UPDATE));
  auto scene = std::dynamic_pointer_cast<SceneForceUpdate>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(scene);
  auto button = scene->carpenter()->getById("button");
  ASSERT_TRUE(button);
  tap(*button);
  // The button stays live after the first press, so two taps give two recorded addresses.
  tap(*button);
  EXPECT_EQ(opener->opened.size(), 2u);
  EXPECT_FALSE(platform::RunLoop::main().quitRequested());
  // A page address that is not on the web is never opened.
  StoryBoard::gotoScene(Value(SceneNames::FORCE_UPDATE),
                        Value::object({{"params", Value::object({{"url", "file:///etc/passwd"}})}}));
  // Both scenes have the same name, so the wait compares pointers. Holding the old scene in a
  // shared_ptr keeps its address from being used again for the new one.
  ASSERT_TRUE(pumpUntil([&] { return StoryBoard::getCurrentScene() != scene && stackIdle(); }));
  auto again = std::dynamic_pointer_cast<SceneForceUpdate>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(again);
  tap(*again->carpenter()->getById("button"));
  // Still the two from before: the tap on the file address added nothing.
  EXPECT_EQ(opener->opened.size(), 2u);
  platform::Runtime::instance().setBrowserOpener(nullptr);
}

TEST_F(Navigation, MaintenanceShowsTheServerTextAndReturnsToLoginOnIOS) {
  HardwareInfo::setHardwareType("iOS");
  // Without a text only the heading shows.
  MemberErrorRouting::show(400, std::nullopt, std::nullopt);
  ASSERT_TRUE(reach(SceneNames::MAINTENANCE));
  auto scene = std::dynamic_pointer_cast<SceneMaintenance>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(scene && scene->errorField());
  EXPECT_EQ(scene->errorField()->text(), "");
  // Leaves maintenance, so that the next routing enters it again with a new text field.
  StoryBoard::gotoScene(Value(SceneNames::APP_TOP));
  ASSERT_TRUE(reach(SceneNames::APP_TOP));
  MemberErrorRouting::show(400, std::string("本日 10:00 まで\nメンテナンス中"), std::string(SceneNames::APP_TOP));
  ASSERT_TRUE(reach(SceneNames::MAINTENANCE));
  // The first scene was replaced, so its field would still show the empty text; the new one has to
  // be fetched.
  scene = std::dynamic_pointer_cast<SceneMaintenance>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(scene && scene->errorField());
  EXPECT_EQ(scene->errorField()->text(), "本日 10:00 まで\nメンテナンス中");
  EXPECT_DOUBLE_EQ(scene->errorField()->width(), 1850);
  tap(*scene->carpenter()->getById("button"));
  ASSERT_TRUE(reachLogin());
  EXPECT_TRUE(std::dynamic_pointer_cast<SceneLoginStandIn>(StoryBoard::getCurrentScene())->enteredWith()["cut"].truthy());
}

TEST_F(Navigation, ErrorRoutingByResultCode) {
  // Codes 102 and 103 go to login with no dialog, even where a scene to go back to is given. The
  // others ask first: 502 and 1000 close and stay, 503 goes to login, and 101 and 104 go back to
  // the given scene or, without one, to login.
  struct Case {
    std::uint32_t code;
    std::optional<std::string> back;
    bool dialog;
    const char* label;
    const char* after;  // scene after the button ("": stays)
  } cases[] = {
      {102, std::nullopt, false, "", SceneNames::LOGIN},
      {103, std::string(SceneNames::APP_TOP), false, "", SceneNames::LOGIN},
      {502, std::string(SceneNames::APP_TOP), true, "もどる", ""},
      {1000, std::nullopt, true, "もどる", ""},
      {503, std::string(SceneNames::APP_TOP), true, "もどる", SceneNames::LOGIN},
      {101, std::string(SceneNames::APP_TOP), true, "もどる", SceneNames::APP_TOP},
      {104, std::nullopt, true, "もどる", SceneNames::LOGIN},
  };
  for (const auto& c : cases) {
    // Every pass starts from a scene that none of the routes leads to, so staying and leaving can
    // be told apart.
    StoryBoard::gotoScene(Value(SceneNames::SHORT_TERM_APP_TOP));
    ASSERT_TRUE(reach(SceneNames::SHORT_TERM_APP_TOP));
    // The count is compared with this one, so a dialog that is already open doesn't upset the
    // check.
    std::size_t before = ModalDialog::openDialogCount();
    MemberErrorRouting::show(c.code, std::nullopt, c.back);
    headless->stepFrames(30);
    EXPECT_EQ(ModalDialog::openDialogCount() - before, c.dialog ? 1u : 0u) << c.code;
    if (c.dialog) {
      // The routing's dialog is the newest child of the popup layer: find its only button.
      std::shared_ptr<StandardButton> button;
      // Held in a std::function so that the lambda can call itself. It walks the whole tree and
      // keeps the last button it meets, and later children lie on top, so that is the newest
      // dialog's.
      std::function<void(platform::DisplayObjectContainer&)> find = [&](platform::DisplayObjectContainer& n) {
        for (int i = 0; i < n.numChildren(); ++i) {
          auto child = n.getChildAt(i);
          if (auto b = std::dynamic_pointer_cast<StandardButton>(child)) button = b;
          else if (auto cont = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child)) find(*cont);
        }
      };
      find(*StoryBoard::getPopupLayer());
      ASSERT_TRUE(button) << c.code;
      EXPECT_EQ(button->labelField()->text(), c.label);
      tap(*button);
      headless->stepFrames(30);
      EXPECT_EQ(ModalDialog::openDialogCount(), before) << "closed once";
    }
    // An empty text in the table means that the scene doesn't change.
    std::string after = *c.after ? c.after : SceneNames::SHORT_TERM_APP_TOP;
    ASSERT_TRUE(reach(after)) << c.code << " " << StoryBoard::getCurrentSceneName();
    // This code also tells login that the member was put out, through kickout, in addition to the
    // usual cut.
    if (c.code == 503) {
      auto login = std::dynamic_pointer_cast<SceneLoginStandIn>(StoryBoard::getCurrentScene());
      ASSERT_TRUE(login);
      EXPECT_TRUE(login->enteredWith()["kickout"].truthy());
      EXPECT_TRUE(login->enteredWith()["cut"].truthy());
    }
  }
}

TEST_F(Navigation, BackgroundPausesAPausableSceneAndForegroundRestoresRateAndSpeech) {
  std::shared_ptr<FakeHeaderBar> bar;
  usePausableScene(bar);
  StoryBoard::gotoScene(Value(kPausable));
  ASSERT_TRUE(reach(kPausable));
  auto scene = std::dynamic_pointer_cast<SceneContents>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(scene && bar);
  int paused = 0;
  scene->addEventListener(SceneContents::PAUSE_PAUSED, [&paused](platform::Event&) { ++paused; });
  auto& rt = platform::Runtime::instance();
  // The rate and the speech level are noted first, since the checks are about getting back to
  // these and not to fixed values.
  double rate = rt.frameRate();
  int level = SoundManager::speechPauseLevel();
  // Background on a pausable scene pushes the header bar's pause button, which opens the dialog
  // and pauses the scene's juggler. Speech goes one level down and the frame rate drops to 0.
  rt.dispatchEventWith(platform::Runtime::DEACTIVATE);
  EXPECT_EQ(paused, 1);
  ASSERT_TRUE(bar->dialog);
  EXPECT_TRUE(scene->juggler->isPaused());
  EXPECT_EQ(SoundManager::speechPauseLevel(), level + 1);
  EXPECT_DOUBLE_EQ(rt.frameRate(), 0);
  // A second background adds nothing; the first foreground undoes the one pause.
  rt.dispatchEventWith(platform::Runtime::DEACTIVATE);
  // Speech pauses are counted. Were a second DEACTIVATE to add another level, the single ACTIVATE
  // below would leave speech paused.
  EXPECT_EQ(SoundManager::speechPauseLevel(), level + 1);
  rt.dispatchEventWith(platform::Runtime::ACTIVATE);
  EXPECT_DOUBLE_EQ(rt.frameRate(), rate);
  EXPECT_EQ(SoundManager::speechPauseLevel(), level);
  // The learner resumes the lesson by hand; coming to the foreground brings back frames and speech
  // only.
  EXPECT_FALSE(bar->dialog->isDismissing() || bar->dialog->isDismissed()) << "the pause dialog stays";
  rt.dispatchEventWith(platform::Runtime::ACTIVATE);
  EXPECT_EQ(SoundManager::speechPauseLevel(), level) << "a foreground without a pause undoes nothing";
  // Not pausable: no pause dialog, but speech and frames still stop.
  bar->dialog.reset();
  // Also switches off the bar's buttons, as the next check shows.
  scene->setIsPausable(false);
  EXPECT_FALSE(bar->active);
  rt.dispatchEventWith(platform::Runtime::DEACTIVATE);
  EXPECT_FALSE(bar->dialog);
  EXPECT_DOUBLE_EQ(rt.frameRate(), 0);
  rt.dispatchEventWith(platform::Runtime::ACTIVATE);
  EXPECT_DOUBLE_EQ(rt.frameRate(), rate);
}

TEST_F(Navigation, TheWindowsCloseButtonInALessonAsksTheLessonsQuitQuestion) {
  std::shared_ptr<FakeHeaderBar> bar;
  usePausableScene(bar);
  auto& rt = platform::Runtime::instance();
  int exiting = 0;
  // Counts the attempts to end the application; it must stay at 0 while the lesson is asking.
  auto listener = rt.addEventListener(platform::Runtime::EXITING, [&exiting](platform::Event&) { ++exiting; });
  platform::InputEvent close;
  close.type = platform::InputEvent::Type::WindowClose;

  // Outside a lesson the close button ends the application as before.
  StoryBoard::gotoScene(Value(kPausable));
  ASSERT_TRUE(reach(kPausable));
  // False means that nobody took the request, and the runtime may go on to close. The scene was
  // entered without lesson data, so it doesn't count as a lesson.
  EXPECT_FALSE(GlobalPauseHandler::windowCloseRequested());
  EXPECT_FALSE(bar->dialog);

  // Both scenes carry the same name, so a change of bar is the sign that the second one has been
  // built.
  const auto home = bar;
  // The lessonData parameter is what makes the same class count as a lesson this time.
  StoryBoard::gotoScene(Value(kPausable), Value{{"params", Value{{"lessonData", "R201604LRLA03"}}}});
  ASSERT_TRUE(pumpUntil([&] { return bar != home && stackIdle(); }));
  auto scene = std::dynamic_pointer_cast<SceneContents>(StoryBoard::getCurrentScene());
  // Sent as a system event and not by calling the handler, so the whole way from the window to the
  // dialog is covered.
  rt.handleSystemEvent(close);
  ASSERT_TRUE(bar->dialog) << "the lesson's own quit question";
  EXPECT_TRUE(scene->juggler->isPaused());
  rt.handleSystemEvent(close);  // pressed again while it asks: it still asks
  EXPECT_EQ(exiting, 0);

  // A lesson that cannot be paused just now (its result board, say) is left at once.
  bar->dialog.reset();
  scene->setIsPausable(false);
  // With no way to pause there is no question to ask, so the request is left to the runtime.
  // Taking it here would leave a window that can't be closed.
  EXPECT_FALSE(GlobalPauseHandler::windowCloseRequested());
  EXPECT_FALSE(bar->dialog);
  // The listener refers to the local exiting, so it has to go before the test returns.
  rt.removeEventListener(platform::Runtime::EXITING, listener);
}
