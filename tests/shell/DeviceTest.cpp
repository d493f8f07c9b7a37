// Device kind, screen fitting, versions, the required-update check and the integration's
// background handlers.
#include <gtest/gtest.h>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/MemberApiSettings.h"
#include "platform/runtime/Browser.h"
#include "platform/runtime/Runtime.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/HardwareInfo.h"
#include "shell/ShellClientHost.h"
#include "support/TempAppFolders.h"
#include "support/engine/HeadlessEngine.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "support/net/LoopbackServer.h"

using namespace lexoria;

namespace {

// The reset has to go with the override: HardwareInfo keeps the kind it detected first, so without
// it a new manufacturer would go unnoticed in the calls that follow.
void setDevice(const std::string& manufacturer, const std::string& os = "Linux") {
  platform::Capabilities c;
  c.manufacturer = manufacturer;
  c.os = os;
  platform::Runtime::instance().overrideCapabilities(c);
  HardwareInfo::forTest_reset();
}

// The runtime's capabilities, the device kind and the wrapper's state are static, so they outlive
// a test; this fixture puts them back after each one.
class Device : public ::testing::Test {
protected:
  // The member-server client keeps its records in the storage folder: never the real one.
  testsupport::TempAppFolders folders{"lexoria-device"};

  // std::nullopt takes the override away again. The kind is reset as well, because some tests set
  // it directly with setHardwareType and the next test would otherwise inherit it.
  void TearDown() override {
    platform::Runtime::instance().overrideCapabilities(std::nullopt);
    HardwareInfo::forTest_reset();
    ContentsFWWrapper::forTest_reset();
  }
};

// Answers with a version chosen by the test, which lets the update check compare the server's
// version with a known one.
class VersionedWrapper : public ContentsFWWrapper {
public:
  explicit VersionedWrapper(std::string v) : version_(std::move(v)) {}
  std::string getAppVersion() const override { return version_; }

private:
  std::string version_;
};

}  // namespace

TEST_F(Device, KindIsDetectedOnceFromTheManufacturer) {
  // The match is on part of the text and minds case: "Android Linux" counts as Android, while
  // "ios" in small letters stays Unknown.
  struct Case {
    const char* manufacturer;
    const char* kind;
  } cases[] = {{"Apple iOS", "iOS"}, {"Android Linux", "Android"}, {"Linux", "Unknown"}, {"ios", "Unknown"}};
  for (const auto& c : cases) {
    setDevice(c.manufacturer);
    EXPECT_EQ(HardwareInfo::getHardwareType(), c.kind) << c.manufacturer;
    setDevice("Android");
    platform::Capabilities other;
    other.manufacturer = "Apple iOS";
    // This query does the detecting. The override after it is made without a reset, so the second
    // query must still say Android although the capabilities now name iOS.
    EXPECT_EQ(HardwareInfo::getHardwareType(), "Android");
    platform::Runtime::instance().overrideCapabilities(other);
    EXPECT_EQ(HardwareInfo::getHardwareType(), "Android") << "kept once detected";
  }
  // The OS type comes from the os field and not from the manufacturer, which is "Linux" in both
  // checks.
  setDevice("Linux", "Windows 10");
  EXPECT_EQ(HardwareInfo::getOSType(), "OS_Windows");
  setDevice("Linux", "Mac OS X");
  EXPECT_EQ(HardwareInfo::getOSType(), "OS_Mac");
}

// The width is the smaller of w and h * 16 / 9, and the rest is split evenly on both sides. For
// 800x600 the height is 800 * 9 / 16 = 450, which leaves y = (600 - 450) / 2 = 75; for 976x450 the
// width is 800 and x = 88.
TEST_F(Device, ScreensAreFittedToTheLargestCentred16By9Rectangle) {
  struct Case {
    const char* kind;
    // Android is fitted to the stage size and not the screen size: 504 * 16 / 9 = 896 and x = (960
    // - 896) / 2 = 32. WebPlayer gets a fixed 768x576, and a kind the code doesn't know gets its
    // full size back unfitted.
    double w, h, stageW, stageH;
    double x, y, width, height;
  } cases[] = {
      {"Desktop", 800, 600, 0, 0, 0, 75, 800, 450},
      {"Desktop", 976, 450, 0, 0, 88, 0, 800, 450},
      {"Desktop", 960, 540, 0, 0, 0, 0, 960, 540},
      {"Android", 960, 540, 960, 504, 32, 0, 896, 504},
      {"WebPlayer", 1920, 1080, 0, 0, 0, 0, 768, 576},
      {"Desktop", 1366, 768, 0, 0, 1.0 / 3, 0, 1365 + 1.0 / 3, 768},
      {"Something", 1000, 1000, 0, 0, 0, 0, 1000, 1000},
  };
  for (const auto& c : cases) {
    HardwareInfo::setHardwareType(c.kind);
    ScreenInfo s = HardwareInfo::getScreenSize(c.w, c.h, c.stageW, c.stageH);
    EXPECT_NEAR(s.x, c.x, 1e-9) << c.kind << " " << c.w << "x" << c.h;
    EXPECT_NEAR(s.y, c.y, 1e-9);
    EXPECT_NEAR(s.width, c.width, 1e-9);
    EXPECT_NEAR(s.height, c.height, 1e-9);
  }
}

// The number is major * 1000000 + minor * 1000 + patch. A part that is no number counts as 0,
// missing parts too, and a fourth part is ignored. Parts are not limited to 999, so "1.1000.0"
// carries into the major place and equals "2".
TEST_F(Device, VersionNumbers) {
  struct Case {
    const char* text;
    std::int32_t number;
  } cases[] = {{"1.2.3", 1002003}, {"2", 2000000}, {"1.2", 1002000}, {"1.x.3", 1000003}, {"", 0},
               {"1.1000.0", 2000000}, {"2.104.0.9", 2104000}};
  for (const auto& c : cases) EXPECT_EQ(ContentsFWWrapper::getVersionNumberFromString(c.text), c.number) << c.text;
}

TEST_F(Device, RequiredUpdateFollowsThe64BitRuleOfAndroid) {
  testsupport::HeadlessEngine headless;
  memberserver::trustTestServers();
  memberserver::FakeMemberServer server(memberserver::kTestCredential);
  server.start();
  installMemberApiSettings(memberserver::settingsFor(server));
  // Disposed after the settings are installed, so that no client made under earlier settings is
  // used against this server.
  LXQVServerAPIClient::disposeInstance();
  if (!LXQVServerAPIClient::host()) LXQVServerAPIClient::setHost(std::make_shared<ShellClientHost>());
  // An update needs both a newer version and required set to 1; an empty published version counts
  // as 0 and never asks for one.
  struct Case {
    const char* manufacturer;
    const char* published;
    int required;
    bool update;
  } cases[] = {{"Android", "2.4.1", 1, true},  {"Android", "2.4.0", 1, false}, {"Apple iOS", "2.4.1", 1, false},
               {"Android", "2.4.1", 0, false}, {"Android", "", 1, false}};
  for (const auto& c : cases) {
    setDevice(c.manufacturer);
    server.setReply("home/get_version", std::string("<response><header><resultCode>0</resultCode></header><body><home>"
                                                    "<version>") +
                                            c.published + "</version><url>https://www.example.com/update</url>"
                                                          "<requiredUpdate>" +
                                            std::to_string(c.required) + "</requiredUpdate></home></body></response>");
    ContentsFWWrapper::forTest_reset();
    // Lives for one pass of the loop. A second wrapper made while one exists throws
    // std::logic_error, so this must not move next to another live one.
    VersionedWrapper fw("2.104.0");
    std::string outcome;
    fw.checkForceUpdates([&](const std::string& v, const std::string& url) { outcome = "update " + v + " " + url; },
                         [&] { outcome = "next"; });
    // The indicator is up as soon as the call returns, before the engine has stepped and the reply
    // could be handled.
    EXPECT_TRUE(LoadingIndicator::isShowing());
    // At most 3000 steps of 0.01, which is 30 seconds of engine time. If neither callback has run
    // by then, outcome is still empty and the comparison below fails instead of the test hanging.
    for (int i = 0; i < 3000 && outcome.empty(); ++i) headless.step(0.01);
    EXPECT_EQ(outcome, c.update ? "update 2.4.1 https://www.example.com/update" : "next")
        << c.manufacturer << " " << c.published << " required " << c.required;
    EXPECT_FALSE(LoadingIndicator::isShowing());
  }
  // An unreachable server never blocks: the failure goes on to the next step.
  server.scriptStatus("home/get_version", 500);
  ContentsFWWrapper::forTest_reset();
  VersionedWrapper fw("2.104.0");
  std::string outcome;
  // Status 500 must end in the second callback, the same one as when no update is needed.
  fw.checkForceUpdates([&](const std::string&, const std::string&) { outcome = "update"; }, [&] { outcome = "next"; });
  for (int i = 0; i < 3000 && outcome.empty(); ++i) headless.step(0.01);
  EXPECT_EQ(outcome, "next");
  LXQVServerAPIClient::disposeInstance();
  LoadingIndicator::forTest_reset();
  server.stop();
}

TEST_F(Device, OneHandlerForSleepAndHomeIsRegisteredAndRemovedOnce) {
  auto& rt = platform::Runtime::instance();
  ContentsFWWrapper fw;
  // The first wrapper is still alive here, and one at a time is the rule.
  EXPECT_THROW(ContentsFWWrapper second, std::logic_error);
  int calls = 0;
  auto handler = platform::makeListener([&](platform::Event&) { ++calls; });
  // Both calls end at the same DEACTIVATE event. Given the same handler twice they must keep it
  // once, so one dispatch makes calls 1 and not 2.
  fw.addSleepEventListener(handler);
  fw.addHomeActivateEventListener(handler);
  rt.dispatchEventWith(platform::Runtime::DEACTIVATE);
  EXPECT_EQ(calls, 1);
  auto other = platform::makeListener([&](platform::Event&) { calls += 10; });
  fw.addHomeActivateEventListener(other);
  rt.dispatchEventWith(platform::Runtime::DEACTIVATE);
  // 1 from the first dispatch, then 1 from handler and 10 from other.
  EXPECT_EQ(calls, 12);
  // The handlers refer to the local calls while the runtime lives on, so they have to come off
  // before the test returns.
  rt.removeEventListener(platform::Runtime::DEACTIVATE, handler);
  rt.removeEventListener(platform::Runtime::DEACTIVATE, other);
}

TEST_F(Device, OnlyWebAddressesAreOpenedAndTheTabletAnswersAreUnavailable) {
  auto opener = std::make_shared<platform::RecordingBrowserOpener>();
  // Records the addresses instead of starting a browser; the refused ones must not turn up in its
  // list.
  platform::Runtime::instance().setBrowserOpener(opener);
  EXPECT_TRUE(ContentsFWWrapper::openInBrowser("https://www.example.com/update"));
  EXPECT_FALSE(ContentsFWWrapper::openInBrowser("file:///etc/passwd"));
  EXPECT_FALSE(ContentsFWWrapper::openInBrowser("javascript:alert(1)"));
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://www.example.com/update"});
  platform::Runtime::instance().setBrowserOpener(nullptr);

  ContentsFWWrapper fw;
  EXPECT_FALSE(fw.sessionKeyAvailable());
  int code = 0;
  // The callback runs before getSessionKey returns, which is why code can be checked right after
  // it. Had it not run, code would still be 0.
  fw.getSessionKey([&](const std::optional<std::string>& key, int c, const std::string& m) {
    EXPECT_FALSE(key);
    EXPECT_EQ(m, "getSessionKey is not available.");
    code = c;
  });
  EXPECT_EQ(code, -1);
  setDevice("Apple iOS");
  EXPECT_FALSE(fw.isFinalizable());
  // Sets the kind directly, in place of the one detected from the manufacturer.
  HardwareInfo::setHardwareType("Tavimo_QV");
  EXPECT_TRUE(fw.shouldFinalizeOnDeactivated());
  EXPECT_TRUE(fw.isFinalizable());
}
