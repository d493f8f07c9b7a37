/*
 * Turns the deployment settings and an access mode into the addresses, file names and switches the
 * application reads. Two modes are in play: the deployment's own picks where the initial
 * configuration file comes from, and the one held in the initial values picks the content,
 * sign-on, member and recognition servers. The initial values are built on first read through a
 * virtual call, so building them may depend on the deployment mode alone. A host left empty yields
 * an empty address or list, which callers must expect. The current configuration, sound list and
 * mipmap default are shared by the whole process.
 */
#include "config/Preference.h"

#include <stdexcept>

#include "config/PreferenceSaved.h"
#include "lexoria/Version.h"
#include "localrecognizer/LocalRecognitionService.h"
#include "memberapi/stub/StubMember.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace lexoria {
namespace {

bool gMipMapsByDefault = true;

platform::Value& soundList() {
  static platform::Value list = platform::Value::null();
  return list;
}

// Modes 11 to 15 are the test servers; memberHostOf turns them into indexes 0 to 4 of the
// deployment's test hosts.
bool isTestMode(int mode) { return mode >= 11 && mode <= 15; }

}  // namespace

// ---- Preference ----------------------------------------------------------------------------

Preference& Preference::getInstance() {
  // The application id is set before the object is built because the constructor already opens the
  // saved settings. If loading throws, the static stays unset and the next call tries again.
  static std::unique_ptr<Preference> instance = [] {
    DeploymentSettings d = DeploymentSettings::loadFromPackage();
    platform::setApplicationId(d.applicationId);
    return std::unique_ptr<Preference>(new PreferenceStaff(std::move(d)));
  }();
  return *instance;
}

namespace {
// A borrowed pointer: whoever calls setCurrent keeps the object alive while it is current. Setting
// null makes current() fall back to getInstance().
Preference*& currentSlot() {
  static Preference* p = nullptr;
  return p;
}
}  // namespace

Preference& Preference::current() { return currentSlot() ? *currentSlot() : getInstance(); }
void Preference::setCurrent(Preference* pref) { currentSlot() = pref; }

// The saved settings are loaded here, but the initial values are not: a virtual call from this
// constructor would reach the base version instead of the one in PreferenceStaff.
Preference::Preference(DeploymentSettings deployment, AppVersionSource appVersion)
    : deployment_(std::move(deployment)), appVersion_(std::move(appVersion)), saved_(std::make_unique<PreferenceSaved>()) {}

// Defined here because the header only declares PreferenceSaved, and destroying the unique_ptr
// needs the complete type.
Preference::~Preference() = default;

std::string Preference::appVersion() const { return appVersion_ ? appVersion_() : std::string(kVersion); }

InitVariables& Preference::initVal() const { return *initValPtr(); }

std::shared_ptr<InitVariables> Preference::initValPtr() const {
  // Later reads get this same object, so a change made to it, such as a new access mode, shows in
  // every address derived from it afterwards.
  if (!initVal_) initVal_ = getDefaultInitVal();
  return initVal_;
}

std::string Preference::environmentName(int mode) {
  switch (mode) {
    case 0: return "Release";
    case 3: return "Staging";
    case 2: return "Stub";
    case 99: return "Stub2";
    default: return isTestMode(mode) ? "test" + std::to_string(mode) : "Unknown";
  }
}

// Names the deployment's mode, so the text stays the same even when the initial values have moved
// to another mode.
std::string Preference::versionEnv() const { return environmentName(LXAPI_accessMode()); }

std::string Preference::titleVersionText() const {
  return "QV " + versionEnv() + " " + titleVersionDateText() + (debug() ? " debug=True" : "");
}

bool Preference::isMipMapsValidByDefault() { return gMipMapsByDefault; }
void Preference::setIsMipMapsValidByDefault(bool v) { gMipMapsByDefault = v; }

std::vector<std::string> Preference::fontCandicates() const {
  return {"Hiragino Kaku Gothic ProN", "Hiragino Kaku Gothic Pro", "ヒラギノ角ゴ Pro W3", "ヒラギノ角ゴ ProN W3",
          "HiraKakuPro-W3", "HiraKakuProN-W3", "Roboto", "DroidSans", "DroidSans-Regular"};
}

std::string Preference::httpsUrl(const std::string& host, const std::string& path) {
  return host.empty() ? std::string() : "https://" + host + path;
}

std::string Preference::contentsServerUrlBase() const { return httpsUrl(deployment_.hosts.contents, "/qv_p/contents_root/"); }
std::string Preference::unAuthContentsServerUrlBase() const { return httpsUrl(deployment_.hosts.contents, "/qv_prod/conf/"); }
std::string Preference::ssoUrl() const { return httpsUrl(deployment_.hosts.sso, "/appsso/sso"); }
std::string Preference::topPortalUrl() const { return httpsUrl(deployment_.hosts.memberRelease, "/member/record/top"); }
std::string Preference::ovraHomeLoadingUrl() const { return httpsUrl(deployment_.hosts.memberRelease, "/member/Record/top"); }

std::string Preference::onlineTalkLessons() const {
  return httpsUrl(deployment_.hosts.memberSite, "/member/lms/redirect?course=LX&to=LESSON&lxapl=1");
}

std::vector<std::string> Preference::sonarik_httpServers() const {
  const std::string& host = deployment_.hosts.recognition;
  if (host.empty()) return {};
  // A deployment host may name its own port; a second one would make the address unusable.
  const auto colon = host.rfind(':');
  const auto bracket = host.rfind(']');  // an IPv6 literal holds colons of its own
  // The last colon marks a port only if it follows any closing bracket. So name:8443 just gains
  // "/", while a plain name, or a bracketed literal ending in "]", gains ":443/".
  const bool hasPort = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
  return {"https://" + host + (hasPort ? "/" : ":443/")};
}

// Returns an array holding one group, with scale factor 1 and a list in which each image is
// followed by the XML file of the same base name.
platform::Value Preference::assetList() const {
  platform::Array resources;
  for (const char* p : {"images/v1/v1_common_0.atf", "images/v1/v1_common_0.xml", "images/common0.atf",
                        "images/common0.xml", "images/common1.atf", "images/common1.xml",
                        "images/v1/v1_strictEdge_0.png", "images/v1/v1_strictEdge_0.xml",
                        "images/v1/v1_repeat_backgrounds_0.png", "images/v1/v1_repeat_backgrounds_0.xml",
                        "images/v1/v1_login_0.atf", "images/v1/v1_login_0.xml", "images/v1/v1_login_strict_0.png",
                        "images/v1/v1_login_strict_0.xml", "images/qv_pela/QV_APP_0005/login.atf",
                        "images/qv_pela/QV_APP_0005/login.xml"})
    resources.emplace_back(p);
  platform::Value commonTextures = platform::Value::object();
  commonTextures.set("scaleFactor", 1);
  commonTextures.set("resources", platform::Value::array(std::move(resources)));
  return platform::Value::array({commonTextures});
}

// The list is null until setSoundInfoList is called. The reference is to the shared value itself,
// so a later replacement shows through it.
const platform::Value& Preference::soundInfoList() { return soundList(); }
void Preference::setSoundInfoList(platform::Value list) { soundList() = std::move(list); }

// Reading the access mode here builds the initial values if nothing has yet, so the application
// version must be known by now. Servers the deployment does not name are passed on as empty
// strings.
MemberApiSettings Preference::memberApiSettings() const {
  MemberApiSettings s;
  s.apiVersion = apiVersion();
  s.isAlwaysKembriUser = isAlwaysKembriUser();
  s.accessMode = initVal().accessMode;
  s.debug = debug();
  s.debugUseDummyLXServerAPIClient = debugUseDummyLXServerAPIClient();
  const auto& h = deployment_.hosts;
  s.releaseServer = httpsUrl(h.memberRelease, "");
  s.stagingServer = httpsUrl(h.memberStaging, "");
  // Index i belongs to access mode 11 + i, the same numbering memberHostOf uses; mode 13 is entry
  // 2.
  for (std::size_t i = 0; i < h.memberTest.size(); ++i) s.testServers[i] = httpsUrl(h.memberTest[i], "");
  s.basicCredential = deployment_.memberServerBasicCredential.reveal();
  // As addresses, so that the stub folders are fetched like any other reply.
  s.applicationFolder = platform::fileUrlFromPath(platform::applicationDirectory());
  s.desktopFolder = platform::fileUrlFromPath(platform::desktopDirectory());
  // The embedded default's members keep their progress beside the application's own records.
  try {
    // A std::logic_error from the storage folder leaves this field as it was constructed, and the
    // rest of the settings are still returned.
    s.stubStateFile = (platform::applicationStorageDirectory() / StubMember::STATE_FILE).string();
  } catch (const std::logic_error&) {
  }
  return s;
}

// The single gate for the developer switches: with debug off, readers get a constant default set,
// whatever developerSwitches_ holds. A new switch should be read through here too.
const Preference::DeveloperSwitches& Preference::effective() const {
  static const DeveloperSwitches shipped;
  return debug() ? developerSwitches_ : shipped;
}

const DeploymentSettings::TestAccount& Preference::debugTestAccount() const {
  static const DeploymentSettings::TestAccount none;
  return debug() ? deployment_.debugTestAccount : none;
}

std::shared_ptr<InitVariables> Preference::getDefaultInitVal() const {
  auto v = std::make_shared<InitVariables>();
  v->accessMode = 0;
  v->shouldDownload = true;
  v->isPreOpen = false;
  // The qualified call bypasses the override, so these values point at the production folder even
  // for a derived object.
  std::string folder = Preference::unAuthContentsServerUrlBase();
  v->initFileUrl = folder.empty() ? std::string() : folder + appVersion() + "/release.xml";
  return v;
}

// ---- PreferenceStaff -----------------------------------------------------------------------

PreferenceStaff::PreferenceStaff(DeploymentSettings deployment, AppVersionSource appVersion)
    : Preference(std::move(deployment), std::move(appVersion)) {}

// The mode the run has settled on, which can differ from the deployment's. It must not be used
// while the initial values are being built: it reads them, which would start building them again
// without end.
int PreferenceStaff::runAccessMode() const { return initVal().accessMode; }

std::string PreferenceStaff::localFolder(const std::string& relative) const {
  // The ".." parts are resolved on the text alone, so the folder need not exist. The closing slash
  // added below lets callers append a file name directly.
  std::filesystem::path p = (platform::applicationDirectory() / relative).lexically_normal();
  std::string url = platform::fileUrlFromPath(p);
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

std::string PreferenceStaff::desktopFolder(const std::string& relative) const {
  std::string url = platform::fileUrlFromPath(platform::desktopDirectory() / relative);
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

std::string PreferenceStaff::publicPage() const {
  return httpsUrl(deployment_.hosts.infoSite, "/lexoria/chukou/pre/index.html?app=QVAPP");
}

// Stub and unknown modes have no member host and give an empty string, which httpsUrl passes on as
// an empty address.
std::string PreferenceStaff::memberHostOf(int mode) const {
  const auto& h = deployment_.hosts;
  if (mode == 0) return h.memberRelease;
  if (mode == 3) return h.memberStaging;
  if (isTestMode(mode)) return h.memberTest[static_cast<std::size_t>(mode - 11)];
  return {};
}

std::string PreferenceStaff::unAuthContentsServerUrlBase() const {
  // Uses the deployment's mode because getDefaultInitVal calls this before the initial values
  // exist.
  int mode = LXAPI_accessMode();
  if (mode == 0) return httpsUrl(deployment_.hosts.contents, "/qv_prod/conf/");
  if (mode == 3 || isTestMode(mode)) return httpsUrl(deployment_.hosts.contents, "/qv_dev/conf/");
  if (mode == 2) return localFolder("../../../Lexoria-QV-resources/qv_dev/conf");
  if (mode == 99) return desktopFolder("qv_dev/conf");
  return "file://C:/Temp/";
}

std::string PreferenceStaff::contentsServerUrlBase() const {
  // Follows the run's mode, so content moves along when the initial values choose another server.
  // Modes not matched below, the Stub mode 2 among them, read the local resources folder.
  int mode = runAccessMode();
  if (mode == 0) return httpsUrl(deployment_.hosts.contents, "/qv_p/contents_root/");
  if (mode == 3 || isTestMode(mode)) return httpsUrl(deployment_.hosts.contents, "/qv_d/contents_root/");
  if (mode == 99) return desktopFolder("contents_root");
  return localFolder("../../../Lexoria-QV-resources/contents_root");
}

std::vector<std::string> PreferenceStaff::sonarik_httpServers() const {
  // A Stub deployment that names no recognition host recognises on the local recognizer.
  if (runAccessMode() != 2 || !deployment_.hosts.recognition.empty()) return Preference::sonarik_httpServers();
  // An empty address means there is no local recognizer to use and gives an empty list, as the
  // base version does for an unnamed host.
  const std::string local = localrecognizer::LocalRecognitionService::embeddedAddress(sonarik_serviceKeyword().reveal());
  if (local.empty()) return {};
  return {local};
}

std::string PreferenceStaff::ssoUrl() const {
  int mode = runAccessMode();
  // Only Release and Staging use the main sign-on host; test and stub modes share the test one.
  return httpsUrl(mode == 0 || mode == 3 ? deployment_.hosts.sso : deployment_.hosts.ssoTest, "/appsso/sso");
}

std::string PreferenceStaff::topPortalUrl() const {
  int mode = runAccessMode();
  // If the mode has a member server but its host is unnamed, the result is empty; the public page
  // is used just for the remaining modes.
  if (mode == 0 || mode == 3 || isTestMode(mode)) return httpsUrl(memberHostOf(mode), "/member/record/top");
  return publicPage();
}

std::string PreferenceStaff::ovraHomeLoadingUrl() const {
  int mode = runAccessMode();
  if (mode == 0 || mode == 3 || isTestMode(mode)) return httpsUrl(memberHostOf(mode), "/member/Record/top");
  return publicPage();
}

std::shared_ptr<InitVariables> PreferenceStaff::getDefaultInitVal() const {
  int mode = LXAPI_accessMode();
  auto v = std::make_shared<InitVariables>();
  v->accessMode = mode;
  // Outside debug a downloaded file may only choose a server of the shipped build.
  bool debugBuild = debug();
  // Captures plain copies, not this object, so the check stays valid for as long as the initial
  // values are shared. With debug off, a mode 0 deployment refuses 2 and 99, while a mode 2
  // deployment still accepts its own 2.
  v->acceptsAccessMode = [mode, debugBuild](std::int32_t m) {
    return debugBuild || m == 0 || m == 3 || (m >= 11 && m <= 15) || m == mode;
  };
  v->shouldDownload = true;
  v->isPreOpen = false;
  std::string folder = unAuthContentsServerUrlBase();
  std::string file;
  // Mode 12 reads 12.xml in the folder of the application version. Stub and unknown modes use one
  // fixed file, whatever the version.
  if (mode == 0) file = appVersion() + "/release.xml";
  else if (mode == 3) file = appVersion() + "/staging.xml";
  else if (isTestMode(mode)) file = appVersion() + "/" + std::to_string(mode) + ".xml";
  else file = "1.0.0/default.xml";
  // Without a folder the address stays empty instead of becoming a bare relative file name.
  v->initFileUrl = folder.empty() ? std::string() : folder + file;
  return v;
}

}  // namespace lexoria
