// The start-up from the engine's first frame to the first scene, a fatal dialog or the
// cache-reset flow, on the Stub access mode's local folders.
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "content/sound/SoundEnvironment.h"
#include "dialog/ButtonsModalDialog.h"
#include "WyPlatform/flow/LessonTimer.h"
#include "lesson/LessonDataManager.h"
#include "lesson/lessonDataPlayer/SpokenAnswerGrading.h"
#include "speech/SpeechGrading.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "shell/StartupFixture.h"
#include "shell/SceneLoginStandIn.h"
#include "shell/StartupWiring.h"

using namespace lexoria;
using platform::Value;
using shelltest::StartupFixture;

namespace {

// Null both when there is no dialog and when the last one is of another type, so callers assert
// the result before using it.
std::shared_ptr<ButtonsModalDialog> lastButtonsDialog() {
  return std::dynamic_pointer_cast<ButtonsModalDialog>(GlobalErrorHandler::lastDialog());
}

}  // namespace

// The window's first frame goes out before the start-up reads or opens anything (the sound list,
// the initial configuration file, the network library): it shows the loading backdrop, and the
// start-up's own work begins on the frame after it.
TEST_F(StartupFixture, TheFirstFrameShowsTheBackdropBeforeTheStartUpBegins) {
  start();
  headless->step();
  // start() only constructs the application; the single step above ran one frame, and the phase
  // must not have moved on by then.
  EXPECT_EQ(app->phase(), "constructed");
  EXPECT_TRUE(Preference::soundInfoList().isNull()) << "the sound list is read after the first frame";
  // The backdrop constant is a plain colour, so full alpha is or-ed into the top byte to match the
  // pixel read back.
  EXPECT_EQ(headless->engine().readPixel(1104, 400), 0xFF000000u | LXMain::LOADING_BACKGROUND);
  headless->step();
  EXPECT_NE(app->phase(), "constructed");
  EXPECT_TRUE(Preference::soundInfoList().isArray());
}

TEST_F(StartupFixture, ReachesTheLoginSceneWithIsPreOpenFromTheFile) {
  // The second row has a root element other than init and the last has no file at all; both must
  // still reach the login with isPreOpen off.
  struct Case {
    const char* file;  // nullptr: no file
    bool preOpen;
  } cases[] = {{"<init><accessMode>2</accessMode><isPreOpen>1</isPreOpen></init>", true},
               {"<x><accessMode>2</accessMode><isPreOpen>0</isPreOpen></x>", false},
               {nullptr, false}};
  for (const auto& c : cases) {
    if (c.file) initFile(c.file);
    else removeInitFile();
    start();
    ASSERT_TRUE(reachLogin()) << app->phase();
    auto scene = StoryBoard::getCurrentScene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(app->phase(), "firstScene");
    // The stand-in registered under the login scene's name until the login scene is built.
    auto login = std::dynamic_pointer_cast<SceneLoginStandIn>(scene);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->enteredWith()["isPreOpen"].truthy(), c.preOpen) << (c.file ? c.file : "no file");
    EXPECT_FALSE(login->enteredWith().has("forceDeleteCache"));
    EXPECT_EQ(GlobalErrorHandler::lastDialog(), nullptr);
    EXPECT_FALSE(LoadingIndicator::isShowing()) << "hidden when the loading scene left";
    // The test framework runs these two once per test, so they are called by hand to give each row
    // new folders and a new application. SetUp comes last, which leaves the framework's own
    // TearDown a complete fixture to take down.
    TearDown();
    SetUp();
  }
}

TEST_F(StartupFixture, NoNetworkGivesTheFatalNetworkDialogOnly) {
  setNetwork(false);
  platform::SoundMixer mute(platform::SoundMixer::Options{false, 32, nullptr});
  SoundManager::setMixer(&mute);  // no sound either: the network check comes first
  start();
  ASSERT_TRUE(finish());
  // Both faults are present, so this phase shows which of them is reported.
  EXPECT_EQ(app->phase(), "fatalNetwork");
  // finish() returns as soon as the phase is fatal, without waiting for scenes to settle; these
  // frames run before the dialog is looked at.
  headless->stepFrames(30);
  auto d = lastButtonsDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->messageField()->text(), LXMain::NETWORK_ERROR_MESSAGE);
  ASSERT_EQ(d->buttons().size(), 1u);
  EXPECT_EQ(d->buttons()[0]->labelField()->text(), "アプリを終了する");
  EXPECT_FALSE(d->buttons()[0]->highLighted());
  EXPECT_EQ(ModalDialog::openDialogCount(), 1u);
  EXPECT_NE(StoryBoard::getCurrentSceneName(), SceneNames::LOGIN);
  // The mixer is a local that is gone before TearDown runs, so the pointer to it is withdrawn
  // here.
  SoundManager::setMixer(nullptr);
}

TEST_F(StartupFixture, NoSoundGivesTheSoundDialog) {
  // SetUp has left the network file in place, so the start-up passes that check and the missing
  // sound is what stops it.
  platform::SoundMixer mute(platform::SoundMixer::Options{false, 32, nullptr});
  SoundManager::setMixer(&mute);
  start();
  ASSERT_TRUE(finish());
  EXPECT_EQ(app->phase(), "fatalSound");
  auto d = lastButtonsDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->messageField()->text(), LXMain::SOUND_ERROR_MESSAGE);
  SoundManager::setMixer(nullptr);
}

TEST_F(StartupFixture, FiveTapsInTheWindowResetTheCacheEvenOffline) {
  // Five taps are the threshold. Four leave the ordinary outcome for the network's state, a sixth
  // does no harm, and the first row shows that the reset goes ahead where four taps offline would
  // end in the network dialog.
  struct Case {
    int taps;
    bool network;
    const char* phase;
  } cases[] = {{5, false, "cacheReset"}, {4, true, "firstScene"}, {4, false, "fatalNetwork"}, {6, true, "cacheReset"}};
  for (const auto& c : cases) {
    setNetwork(c.network);
    start();
    // The button is looked up and tapped only once this phase is reached, as the taps count during
    // it.
    ASSERT_TRUE(pumpUntil([this] { return app->phase() == "window"; })) << app->phase();
    ASSERT_TRUE(app->cacheDeleteButton());
    auto button = app->cacheDeleteButton()->button();
    ASSERT_TRUE(button);
    // The bounds are in stage coordinates; adding 5 to the corner puts the taps just inside the
    // button.
    auto b = button->getBounds(&headless->stage());
    for (int i = 0; i < c.taps; ++i) headless->tap(b.x + 5, b.y + 5);
    // A tap beside the corner is not the gesture.
    headless->tap(b.x + b.width + 300, b.y + b.height + 300);
    // In the rows with four taps the stray tap is the fifth in all, so counting it would end in
    // cacheReset and fail the row.
    ASSERT_TRUE(finish());
    EXPECT_EQ(app->phase(), c.phase) << c.taps << " taps, network " << c.network;
    TearDown();
    SetUp();
  }
}

TEST_F(StartupFixture, TapsBeforeTheNetworkAnswerOrAfterTheWindowAreNotCounted) {
  start();
  ASSERT_TRUE(pumpUntil([this] { return app->phase() == "window"; }));
  // One long frame carries the clock past the window's end, so the five taps that follow, enough
  // for a reset while it is open, come too late.
  headless->step(2.1);
  // The window has closed: the button is gone, and taps at the corner change nothing.
  for (int i = 0; i < 5; ++i) headless->tap(5, 5);
  ASSERT_TRUE(finish());
  EXPECT_EQ(app->phase(), "firstScene");
}

TEST_F(StartupFixture, ATallWindowDrawsTheViewInTheFittedBand) {
  // The view is 2208 by 1242, so a width of 800 scales it by 800 / 2208 to a height of 450. The
  // 150 rows left over are split evenly, which puts the band at y 75.
  start(800, 600);
  EXPECT_DOUBLE_EQ(app->screen().x, 0);
  EXPECT_DOUBLE_EQ(app->screen().y, 75);
  EXPECT_DOUBLE_EQ(app->screen().width, 800);
  EXPECT_DOUBLE_EQ(app->screen().height, 450);
  auto v = ApplicationView::view();
  EXPECT_DOUBLE_EQ(v->top(), 0);
  EXPECT_DOUBLE_EQ(v->left(), 0);
  // The view keeps its own full coordinates whatever the window's size; the offset of 75 shows up
  // in the screen and viewport rectangles, not in top().
  EXPECT_DOUBLE_EQ(v->fullWidth(), 2208);
  EXPECT_DOUBLE_EQ(v->fullHeight(), 1242);
  EXPECT_DOUBLE_EQ(v->resolution(), 800.0 / 2208);
  const auto& vp = headless->engine().viewport();
  EXPECT_DOUBLE_EQ(vp.x, 0);
  EXPECT_DOUBLE_EQ(vp.y, 75);
  EXPECT_DOUBLE_EQ(vp.width, 800);
  EXPECT_DOUBLE_EQ(vp.height, 450);
  ASSERT_TRUE(reachLogin());
  headless->step();
  // Row 30 lies above the band, which covers 75 to 525, and row 300 is its middle. The mask drops
  // the alpha byte so that only colour is compared.
  EXPECT_EQ(headless->windowPixel(400, 30) & 0xFFFFFF, 0u) << "black outside the view";
  EXPECT_NE(headless->windowPixel(400, 300) & 0xFFFFFF, 0u) << "the login scene inside it";
}

TEST_F(StartupFixture, EveryHookIsInstalledAfterTheStartUp) {
  // Nothing installed before: the defaults of the other subsystems.
  LXQVServerAPIClient::setHost(nullptr);
  // These are process-wide settings, and stopApp() does not call all of these setters. Clearing
  // them first means that the checks after the login cannot pass on something an earlier start
  // installed.
  LXQVApiUtils::setErrorRouting(nullptr);
  LessonDataManager::setSceneChangeErrorDialog(nullptr);
  SpeechGrading::setBandsSource(nullptr);
  SpokenAnswerGrading::install({});
  LessonTimer::setSpeedFactorSource(nullptr);
  LXQVContractUtil::setCourseChoiceSource(nullptr);
  ResourceDownloader::setLessonHooks({});
  pref->setSoundInfoList(Value());
  start();
  ASSERT_TRUE(reachLogin());
  EXPECT_TRUE(LXQVServerAPIClient::host());
  EXPECT_TRUE(LXQVApiUtils::hasErrorRouting());
  EXPECT_TRUE(LessonDataManager::hasSceneChangeErrorDialog());
  EXPECT_TRUE(SpeechGrading::hasBandsSource());
  EXPECT_TRUE(SpokenAnswerGrading::installed());
  EXPECT_TRUE(LessonTimer::hasSpeedFactorSource());
  EXPECT_TRUE(LXQVContractUtil::hasCourseChoiceSource());
  // The task scenes' groups go to the split-resource loader.
  ASSERT_TRUE(SpriteManager::splitRouter());
  // The router must leave the shared group alone, so that it takes the ordinary loading path.
  EXPECT_FALSE(SpriteManager::splitRouter()->isSplit("_common"));
  const auto& hooks = ResourceDownloader::lessonHooks();
  // All four callbacks were emptied above, so one that the start-up forgot fails this line.
  EXPECT_TRUE(hooks.documentPath && hooks.readLessonData && hooks.playerResources && hooks.sceneRequiredAssets);
  EXPECT_TRUE(Preference::soundInfoList().isArray());
  EXPECT_FALSE(Preference::soundInfoList().arr().empty());
  EXPECT_TRUE(SoundManager::se()) << "the lesson sound effects come from the environment";
  EXPECT_EQ(platform::net::HttpClient::main().config().caBundlePath, pref->caBundle());
  // The scene stack's failure answer is now the scene-change dialog.
  std::string answer;
  // The failure is reported directly, with no attempt to open a scene. The callback would fill
  // answer, so an empty string after 30 frames means that nothing has been chosen yet.
  StoryBoard::onSceneChangeError("test.scenes.Broken", [&](const std::string& a) { answer = a; });
  headless->stepFrames(30);
  auto dialog = GlobalErrorHandler::lastDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(answer.empty()) << "waits for the user";
  // The speaking bands fall back to the built-in ones without a member summary.
  EXPECT_TRUE(StartupWiring::courseConfidenceBands().empty());
}

TEST_F(StartupFixture, AFileNamingAModeTheBuildMayNotUseIsIgnored) {
  // The deployment made in SetUp uses mode 2, so 42 and 99 are refused by falling back to 2, while
  // 3, 13 and 0 replace it. The row with 0 also shows that zero counts as a given mode, not as a
  // missing one.
  struct Case {
    const char* mode;
    int expected;
  } cases[] = {{"42", 2}, {"3", 3}, {"13", 13}, {"0", 0}, {"99", 2}};
  for (const auto& c : cases) {
    initFile(std::string("<init><accessMode>") + c.mode + "</accessMode><isPreOpen>0</isPreOpen></init>");
    start();
    // Only the mode that was read matters here, so the wait ends at whichever of these phases is
    // seen first and does not require the login to be reached.
    ASSERT_TRUE(pumpUntil([this] { return app->phase() == "joined" || app->phase() == "loadingCommon" ||
                                          app->phase() == "network" || app->phase() == "window"; }));
    EXPECT_EQ(pref->initVal().accessMode, c.expected) << c.mode;
    // A new PreferenceStaff starts the next row at mode 2 again, so an accepted mode cannot carry
    // over and hide a wrong fallback.
    TearDown();
    SetUp();
  }
}
