// The saved-settings, device-integration and uncaught-error benches.
#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "config/PreferenceSaved.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/runtime/Browser.h"

using namespace lexoria;
using platform::Value;

namespace benchtest {
namespace {

// Runs three developer benches from the menu: the saved settings, the uncaught-error dialog and
// the device integration. The fixture installs a recording browser opener before start(), so
// opened addresses end up in a list the test can read, and removes it again before the base
// tear-down. The tests enter a bench scene, press its buttons and judge the outcome from captured
// trace lines, dialogs and recorded addresses. A separate test without the fixture covers how the
// developer settings are read from JSON.
class SmallBenches : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    browser = std::make_shared<platform::RecordingBrowserOpener>();
    platform::Runtime::instance().setBrowserOpener(browser);
    start();
    ASSERT_TRUE(reachLogin());
  }
  void TearDown() override {
    platform::Runtime::instance().setBrowserOpener(nullptr);
    BenchFixture::TearDown();
  }
  std::shared_ptr<platform::RecordingBrowserOpener> browser;
};

TEST_F(SmallBenches, TheSavedSettingsChecksPassSevenOfSevenOnEveryVisit) {
  platform::ScopedTraceCapture trace;
  const std::string bench = "LexoriaPackage.benches::SceneTestPreferenceSaved";
  ASSERT_TRUE(enter(bench));
  ASSERT_TRUE(enter(SceneNames::TEST_HOME));
  // The second visit finds the values the first one left behind; going through the menu in between
  // makes it a new entry.
  ASSERT_TRUE(enter(bench));
  std::size_t passes = 0;
  // Adds one for a line that equals the whole message, so two visits give exactly 2. A run with a
  // failed check would not print this line.
  for (const std::string& line : trace.lines()) passes += line == "PreferenceSaved : all 7 tests ok.";
  EXPECT_EQ(passes, 2u);
  EXPECT_FALSE(trace.contains("! NG:"));
  // Fresh objects: one stays without a user and two load different users. The three distinct
  // levels show that the device's value and each user's value do not overwrite one another.
  PreferenceSaved device, one, two;
  one.loadUserPreference(std::string(SceneTestPreferenceSaved::USER_1));
  two.loadUserPreference(std::string(SceneTestPreferenceSaved::USER_2));
  EXPECT_EQ(device.recordingLevel(), 0.3456);
  EXPECT_EQ(one.recordingLevel(), 0.71);
  EXPECT_EQ(two.recordingLevel(), 0.82);
}

TEST_F(SmallBenches, EachErrorButtonRaisesItsErrorIntoTheUncaughtErrorDialogAgainAndAgain) {
  auto bench = enter<SceneTestGlobalErrorHandler>("LexoriaPackage.benches::SceneTestGlobalErrorHandler");
  ASSERT_TRUE(bench);
  struct Case {
    StandardButtonPtr button;
    const char* traced;
  };
  // Pairs each button with the text its error must leave in the trace.
  const std::vector<Case> cases = {{bench->errorButton(), SceneTestGlobalErrorHandler::ERROR_MESSAGE},
                                   {bench->stringButton(), SceneTestGlobalErrorHandler::STRING_MESSAGE},
                                   {bench->realisticButton(), SceneTestGlobalErrorHandler::MISSING_SPRITE}};
  // The second round repeats all three buttons, six taps in total, to show that a handled error
  // does not block the next one.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.traced) + " round " + std::to_string(round));
      // A new capture for each tap, so a message left by an earlier tap cannot satisfy the check
      // below.
      platform::ScopedTraceCapture trace;
      ASSERT_TRUE(c.button->isActive());
      tapObject(c.button);
      // Gives the error time to reach the handler and the dialog time to open before it is
      // fetched.
      headless->stepFrames(30);
      auto dialog = GlobalErrorHandler::lastDialog();
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(trace.contains(c.traced));
      if (round == 0 && c.button == bench->errorButton()) shot("90_06_error_handler_bench");
      // The order matters: the dialog is dismissed and given 40 frames to go, then the handler's
      // state is cleared, and then the bench's buttons are switched on again. Without active
      // buttons the next pass stops at its isActive() assertion.
      dialog->dismiss();
      headless->stepFrames(40);
      GlobalErrorHandler::forTest_reset();
      bench->activateButtons();
    }
  }
}

TEST_F(SmallBenches, TheDeviceBenchAsksTheDefaultIntegrationAndNeverShowsThePin) {
  // The settings source is replaced before the scene is entered, so the scene is built from these
  // values. The service name given here is also the label under which its button is looked up
  // below.
  SceneTestContentsFW::setSettingsSource([] {
    DeveloperSettings s;
    s.onlineLessonServiceName = "Online Talk";
    s.onlineLessonEntryPoint = "https://lesson-test.example.com/entry";
    s.onlineLessonPin = Secret("86421357");
    s.cameraCheckApp = "com.example.cameracheck";
    return s;
  });
  platform::ScopedTraceCapture trace;
  auto bench = enter<SceneTestContentsFW>(SceneTestContentsFW::NAME);
  ASSERT_TRUE(bench);
  EXPECT_EQ(bench->entryPointInput()->text(), "https://lesson-test.example.com/entry");
  EXPECT_TRUE(bench->pinInput()->displayAsPassword());
  EXPECT_EQ(bench->userNameInput()->text(), "ovra");
  for (const char* label : {"getSessionKey", "cameraCheck", "OS Home", "Online Talk", "Ovra Browser"}) {
    auto b = bench->button(label);
    ASSERT_TRUE(b) << label;
    EXPECT_TRUE(b->isActive()) << label;
  }
  tapObject(bench->button("getSessionKey"));
  // A snapshot of the trace after the first tap; lines traced by later taps are not in it.
  auto lines = trace.lines();
  // Index of the first line containing the text, or -1 if there is none.
  auto at = [&](const std::string& part) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  // Must come first: a missing notice would give -1, and the order check below would then pass for
  // a result line found anywhere.
  ASSERT_GE(at("学習タブレットではないため"), 0);
  EXPECT_GT(at("Session key:なし code:-1 message:getSessionKey is not available."), at("学習タブレットではないため"));
  tapObject(bench->button("Ovra Browser"));
  ASSERT_EQ(browser->opened.size(), 1u);
  EXPECT_EQ(browser->opened[0], pref->onlineTalkLessons());
  tapObject(bench->button("Online Talk"));
  // Asks the live capture rather than the snapshot, so it covers scene entry and all three taps.
  EXPECT_FALSE(trace.contains("86421357"));
  shot("90_05_device_bench");
}

}  // namespace
}  // namespace benchtest

namespace benchtest {
namespace {

// Reads the project's real deployment file first, then feeds malformed input to fromValue().
TEST(DeveloperSettings, ComeFromTheDeploymentsDeveloperObjectAndStayEmptyOtherwise) {
  const auto repo = DeveloperSettings::load(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources/app/deployment.json");
  EXPECT_FALSE(repo.onlineLessonServiceName.empty());
  // Searching backwards from position 0 can match at the very start alone, which makes this a
  // prefix test.
  EXPECT_EQ(repo.onlineLessonEntryPoint.rfind("https://", 0), 0u);
  EXPECT_EQ(repo.onlineLessonPin.reveal().size(), 8u);
  // The text form of the pin is the mask, while reveal() gives the real characters, counted just
  // above.
  EXPECT_EQ(repo.onlineLessonPin.toString(), Secret::MASK);
  EXPECT_FALSE(repo.cameraCheckApp.empty());
  struct Case {
    const char* json;
  };
  // In turn: no developer entry, an entry that is a number, a pin that is a number instead of a
  // string, and a root that is an array. All must yield four empty settings rather than an error.
  for (const Case& c : {Case{"{}"}, Case{R"({"developer":7})"}, Case{R"({"developer":{"onlineLessonPin":1234}})"},
                        Case{"[1]"}}) {
    SCOPED_TRACE(c.json);
    const auto s = DeveloperSettings::fromValue(platform::parseJson(c.json).value);
    EXPECT_TRUE(s.onlineLessonServiceName.empty() && s.onlineLessonEntryPoint.empty() && s.onlineLessonPin.empty() &&
                s.cameraCheckApp.empty());
  }
}

}  // namespace
}  // namespace benchtest
