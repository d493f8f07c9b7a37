/*
 * Checks how a deployment's settings and its access mode turn into the addresses, names and limits
 * the application uses. Tests build a DeploymentSettings with recognisable host names, construct a
 * PreferenceStaff from it and compare whole strings. Two modes are kept apart: the built-in one,
 * fixed at construction, decides the environment name and the initial file's address, while the
 * one in initVal() can change later and decides the content, sign-on and member addresses. The
 * fixture redirects the platform folders, because the stub modes produce file addresses below
 * them.
 */
#include <gtest/gtest.h>

#include "memberapi/LexoriaQvManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "ShellTestFolders.h"

using lexoria::DeploymentSettings;
using lexoria::Preference;
using lexoria::PreferenceStaff;

namespace {

// Gives every host a different name, so a wrong choice shows in the resulting address. Tests alter
// the returned copy when they need a host missing or changed.
DeploymentSettings deployment(int builtInMode, bool debug = false) {
  DeploymentSettings d;
  d.accessMode = builtInMode;
  d.debug = debug;
  d.hosts.contents = "c.example";
  d.hosts.memberRelease = "m0.example";
  d.hosts.memberStaging = "m3.example";
  // Slot i serves test mode 11 + i: slot 0 is m11.example and slot 4 is m15.example, so the host's
  // number equals the mode that should select it.
  for (int i = 0; i < 5; ++i) d.hosts.memberTest[static_cast<std::size_t>(i)] = "m" + std::to_string(11 + i) + ".example";
  d.hosts.sso = "sso.example";
  d.hosts.ssoTest = "ssot.example";
  d.hosts.memberSite = "www.example";
  d.hosts.infoSite = "info.example";
  d.hosts.recognition = "asr.example";
  d.memberServerBasicCredential = lexoria::Secret("dXNlcjpwdw==");
  d.debugTestAccount.id = lexoria::Secret("0123456789");
  d.debugTestAccount.password = lexoria::Secret("abcd1234");
  return d;
}

// Places the package and the other platform folders under the test's temporary root, so file
// addresses can be predicted.
class PreferenceEnv : public shelltest::TempFolders {
protected:
  void SetUp() override {
    shelltest::TempFolders::SetUp();
    // The package three levels down, so that the Stub folders ("../../../…") stay inside root_.
    package_ = root_ / "pkg" / "a" / "b" / "c";
    ASSERT_TRUE(platform::createDirectories(package_));
    platform::useFoldersUnder(root_, package_);
  }
  // Three levels up from root_/pkg/a/b/c is root_/pkg, so the stub resources are expected beside
  // "a". The slash is added by hand because the expected addresses are bases that end in one.
  std::string stubFolder(const char* name) const {
    return platform::fileUrlFromPath(root_ / "pkg" / "Lexoria-QV-resources" / name) + "/";
  }
  // The counterpart for mode 99, whose files are looked for on the desktop folder instead of near
  // the package.
  std::string desktopFolder(const char* name) const {
    return platform::fileUrlFromPath(platform::desktopDirectory() / name) + "/";
  }
  // Passes the preference's member settings through a real LexoriaQvManager, so the tests see the
  // address the client would use and not just the settings. "./stub/" is the relative folder for
  // the stub modes: the rows expect it below the package for mode 2 and below the desktop for mode
  // 99.
  static std::string memberServer(const Preference& p) {
    auto s = std::make_shared<lexoria::MemberApiSettings>(p.memberApiSettings());
    lexoria::LexoriaQvManager m(0, "device", s->accessMode, "./stub/", s);
    return m.baseUrl();
  }
  std::filesystem::path package_;
};

}  // namespace

TEST_F(PreferenceEnv, RunAccessModeChoosesAddressesButNotNameOrConfigurationFolder) {
  const std::string pub = "https://info.example/lexoria/chukou/pre/index.html?app=QVAPP";
  struct Row {
    int mode;
    std::string content, sso, top, home, member;
  };
  // Modes 0 and 3 share the normal sign-on host, and the other rows use the test one. The content
  // folder is qv_p for mode 0 alone and qv_d for the other server modes. The unknown mode 42 falls
  // back to the stub content but gets an empty member address.
  const Row rows[] = {
      {0, "https://c.example/qv_p/contents_root/", "https://sso.example/appsso/sso",
       "https://m0.example/member/record/top", "https://m0.example/member/Record/top",
       "https://m0.example/qv-api/open/1/"},
      {3, "https://c.example/qv_d/contents_root/", "https://sso.example/appsso/sso",
       "https://m3.example/member/record/top", "https://m3.example/member/Record/top",
       "https://m3.example/qv-api/open/1/"},
      {11, "https://c.example/qv_d/contents_root/", "https://ssot.example/appsso/sso",
       "https://m11.example/member/record/top", "https://m11.example/member/Record/top",
       "https://m11.example/qv-api/open/1/"},
      {15, "https://c.example/qv_d/contents_root/", "https://ssot.example/appsso/sso",
       "https://m15.example/member/record/top", "https://m15.example/member/Record/top",
       "https://m15.example/qv-api/open/1/"},
      {2, stubFolder("contents_root"), "https://ssot.example/appsso/sso", pub, pub,
       platform::fileUrlFromPath(package_) + "/stub/"},
      {99, desktopFolder("contents_root"), "https://ssot.example/appsso/sso", pub, pub,
       platform::fileUrlFromPath(platform::desktopDirectory()) + "/stub/"},
      {42, stubFolder("contents_root"), "https://ssot.example/appsso/sso", pub, pub, ""},
  };
  for (const Row& r : rows) {
    // A new object for each row, since the row overwrites its run mode. The built-in mode stays 0
    // throughout.
    PreferenceStaff p(deployment(0), [] { return "2.3.4"; });
    // Copied before the mode changes, so the later comparison would notice an address that was
    // worked out again from the new mode.
    const std::string initUrl = p.initVal().initFileUrl;
    p.initVal().accessMode = r.mode;  // as an accepted initial configuration file sets it
    EXPECT_EQ(p.contentsServerUrlBase(), r.content) << r.mode;
    EXPECT_EQ(p.ssoUrl(), r.sso) << r.mode;
    EXPECT_EQ(p.topPortalUrl(), r.top) << r.mode;
    EXPECT_EQ(p.ovraHomeLoadingUrl(), r.home) << r.mode;
    EXPECT_EQ(memberServer(p), r.member) << r.mode;
    // The built-in environment keeps its name and its configuration folder.
    EXPECT_EQ(p.versionEnv(), "Release") << r.mode;
    EXPECT_EQ(p.titleVersionText(), "QV Release 20230301_1") << r.mode;
    EXPECT_EQ(p.initVal().initFileUrl, initUrl) << r.mode;
    EXPECT_EQ(initUrl, "https://c.example/qv_prod/conf/2.3.4/release.xml");
  }
}

// Here the mode is given at construction, so it reaches the name, the title and the initial file
// together. The server modes put the application version 2.3.4 into the path, while the stub and
// unknown modes expect the fixed folder 1.0.0.
TEST_F(PreferenceEnv, BuiltInAccessModeNamesTheEnvironmentAndTheInitialFile) {
  struct Row {
    int mode;
    std::string name, initUrl;
  };
  const Row rows[] = {
      {0, "Release", "https://c.example/qv_prod/conf/2.3.4/release.xml"},
      {3, "Staging", "https://c.example/qv_dev/conf/2.3.4/staging.xml"},
      {12, "test12", "https://c.example/qv_dev/conf/2.3.4/12.xml"},
      {2, "Stub", stubFolder("qv_dev/conf") + "1.0.0/default.xml"},
      {99, "Stub2", desktopFolder("qv_dev/conf") + "1.0.0/default.xml"},
      {42, "Unknown", "file://C:/Temp/1.0.0/default.xml"},
  };
  for (const Row& r : rows) {
    PreferenceStaff p(deployment(r.mode), [] { return "2.3.4"; });
    EXPECT_EQ(p.LXAPI_accessMode(), r.mode);
    EXPECT_EQ(p.versionEnv(), r.name);
    EXPECT_EQ(p.titleVersionText(), "QV " + r.name + " 20230301_1");
    const lexoria::InitVariables& v = p.initVal();
    EXPECT_EQ(v.initFileUrl, r.initUrl) << r.mode;
    EXPECT_EQ(v.accessMode, r.mode);
    // The starting state before an initial file has been handled: a download is wanted and
    // initialisation is not done.
    EXPECT_TRUE(v.shouldDownload);
    EXPECT_FALSE(v.isPreOpen);
    EXPECT_FALSE(v.isInitDone());
  }
  // The base class is the production configuration whatever the deployment's mode.
  Preference base(deployment(3), [] { return "2.3.4"; });
  // The deployment says 3, yet the base class answers 0 and takes the production address; it also
  // has its own version text.
  EXPECT_EQ(base.LXAPI_accessMode(), 0);
  EXPECT_EQ(base.initVal().initFileUrl, "https://c.example/qv_prod/conf/2.3.4/release.xml");
  EXPECT_EQ(base.contentsServerUrlBase(), "https://c.example/qv_p/contents_root/");
  EXPECT_EQ(base.titleVersionText(), "QV Release 20190401001");
  // No content host in the deployment: no address to fetch, rather than a host-less one.
  PreferenceStaff bare(DeploymentSettings{}, [] { return "2.3.4"; });
  // Mode 0 would normally build an https address, so the empty result comes from the missing host
  // and not from the mode.
  bare.initVal().accessMode = 0;
  EXPECT_EQ(bare.contentsServerUrlBase(), "");
}

TEST_F(PreferenceEnv, DeveloperSwitchesActOnlyWithDebug) {
  // A derived class, so that the test can set developerSwitches_ from inside.
  struct Dev : PreferenceStaff {
    using PreferenceStaff::PreferenceStaff;
    void turnOn() {
      developerSwitches_.debugClearCacheOnStart = true;
      developerSwitches_.debugSoundAmp = 3;
      developerSwitches_.debugIgnoreDeactivation = true;
      developerSwitches_.debugDummyAudioFile = "a.raw";
      developerSwitches_.debugStartScene.enabled = true;
    }
  };
  // The switches are turned on in both passes; only the debug flag differs. Without it the
  // accessors have to give their neutral values, such as an amplification of 1 instead of 3 and no
  // dummy audio file.
  for (bool debug : {false, true}) {
    Dev p(deployment(0, debug));
    p.turnOn();
    EXPECT_EQ(p.debug(), debug);
    EXPECT_EQ(p.debugClearCacheOnStart(), debug);
    EXPECT_EQ(p.debugSoundAmp(), debug ? 3 : 1);
    EXPECT_EQ(p.debugIgnoreDeactivation(), debug);
    EXPECT_EQ(p.debugDummyAudioFile().has_value(), debug);
    EXPECT_EQ(p.debugStartScene().enabled, debug);
    // The deployment carries the password in both passes, so the empty text shows that the
    // accessor withholds it.
    EXPECT_EQ(p.debugTestAccount().password.reveal(), debug ? "abcd1234" : "");
    EXPECT_EQ(p.titleVersionText(), std::string("QV Release 20230301_1") + (debug ? " debug=True" : ""));
  }
}

TEST_F(PreferenceEnv, ShippedValuesAndMemberServerSettings) {
  PreferenceStaff p(deployment(0));
  EXPECT_EQ(p.apiVersion(), 3);
  EXPECT_EQ(p.contentsServerFileListPath(), "metadata/filelist.json");
  EXPECT_EQ(p.contentsServerMaxConnection(), 4);
  EXPECT_TRUE(p.resourceDownloaderIgnore404());
  EXPECT_EQ(p.sonarik_httpServers(), std::vector<std::string>{"https://asr.example:443/"});
  EXPECT_EQ(p.onlineTalkLessons(), "https://www.example/member/lms/redirect?course=LX&to=LESSON&lxapl=1");
  platform::Value list = p.assetList();
  // Asserted, not merely expected, because front() on an empty list would be undefined; the same
  // holds for the resource list below.
  ASSERT_EQ(list.size(), 1u);
  const platform::Value& common = list.arr().front();
  EXPECT_EQ(common["scaleFactor"].asNumber(), 1);
  const platform::Array& res = common["resources"].arr();
  ASSERT_EQ(res.size(), 16u);
  // The first and last entries together with the count pin the ends of the list, so an entry lost
  // or added at either end is noticed.
  EXPECT_EQ(res.front().asString(), "images/v1/v1_common_0.atf");
  EXPECT_EQ(res.back().asString(), "images/qv_pela/QV_APP_0005/login.xml");
  EXPECT_TRUE(Preference::soundInfoList().isNull());

  lexoria::MemberApiSettings s = p.memberApiSettings();
  EXPECT_EQ(s.basicCredential, "dXNlcjpwdw==");
  EXPECT_EQ(s.apiVersion, 3);
  EXPECT_EQ(s.accessMode, 0);
  EXPECT_FALSE(s.debugUseDummyLXServerAPIClient);
  // memberApiSettings() has to read the run mode at the time of the call: the same object answered
  // 0 just before and must now answer 13.
  p.initVal().accessMode = 13;
  EXPECT_EQ(p.memberApiSettings().accessMode, 13);
}

TEST_F(PreferenceEnv, RecognitionServerTakesPort443OnlyWhenTheHostNamesNone) {
  // The bracketed rows hold colons that belong to the IPv6 address. Only a colon after the closing
  // bracket introduces a port, so "[::1]" still gets 443 while "[::1]:8443" keeps its own.
  const std::pair<const char*, const char*> cases[] = {
      {"asr.example", "https://asr.example:443/"},
      {"asr.example:8443", "https://asr.example:8443/"},
      {"[::1]", "https://[::1]:443/"},
      {"[::1]:8443", "https://[::1]:8443/"},
  };
  for (const auto& [host, address] : cases) {
    DeploymentSettings d = deployment(0);
    d.hosts.recognition = host;
    EXPECT_EQ(PreferenceStaff(d).sonarik_httpServers(), std::vector<std::string>{address}) << host;
  }
}

// The local recognizer is expected when mode 2 meets an empty recognition host; a host that is
// given wins in each mode tried below.
TEST_F(PreferenceEnv, TheEmbeddedDefaultRecognisesOnTheLocalRecognizer) {
  DeploymentSettings d = deployment(2);
  d.hosts.recognition = "";
  const auto local = PreferenceStaff(d).sonarik_httpServers();
  ASSERT_EQ(local.size(), 1u);
  // rfind with position 0 tests for a prefix. The port is left open, so only the loopback address
  // and the closing slash are checked.
  EXPECT_EQ(local[0].rfind("http://127.0.0.1:", 0), 0u) << local[0];
  EXPECT_EQ(local[0].back(), '/');
  // One service for the process: every configuration of the embedded default names it.
  EXPECT_EQ(PreferenceStaff(d).sonarik_httpServers(), local);
  // A recognition host of its own, in the Stub mode too, is kept.
  for (int mode : {0, 2, 3, 11}) {
    // Starts from a fresh deployment in each pass, so the empty host from above does not carry
    // over.
    d = deployment(mode);
    d.hosts.recognition = "asr.example";
    EXPECT_EQ(PreferenceStaff(d).sonarik_httpServers(), std::vector<std::string>{"https://asr.example:443/"}) << mode;
  }
}

TEST_F(PreferenceEnv, GetInstanceIsOneStaffConfigurationFromThePackage) {
  Preference& a = Preference::getInstance();
  Preference& b = Preference::getInstance();
  // Compares addresses, not contents: both calls must return the same object, since state such as
  // the run mode lives in it.
  EXPECT_EQ(&a, &b);
  EXPECT_NE(dynamic_cast<PreferenceStaff*>(&a), nullptr);
  EXPECT_EQ(a.titleVersionDateText(), "20230301_1");
}
