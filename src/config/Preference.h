#pragma once
// The application's configuration: read-only settings with built-in values, the deployment
// settings, the initial configuration values and the member's saved settings. `Preference`
// holds the production addresses; `PreferenceStaff` (the configuration of every run, made by
// getInstance) chooses them by access mode.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/DeploymentSettings.h"
#include "config/Secret.h"
#include "config/init/InitVariables.h"
#include "memberapi/MemberApiSettings.h"
#include "platform/core/Value.h"

namespace lexoria {

class PreferenceSaved;

class Preference {
public:
  using AppVersionSource = std::function<std::string()>;

  // The one configuration, made on the first call from the package's deployment file.
  static Preference& getInstance();
  // The configuration of this run: the one the application class was given, else getInstance.
  static Preference& current();
  static void setCurrent(Preference* pref);

  explicit Preference(DeploymentSettings deployment = {}, AppVersionSource appVersion = {});
  virtual ~Preference();
  Preference(const Preference&) = delete;
  Preference& operator=(const Preference&) = delete;

  // Application, scenes and version.
  std::string firstSceneClass() const { return "LexoriaPackage::SceneLogin"; }
  virtual int LXAPI_accessMode() const { return 0; }
  int apiVersion() const { return 3; }
  // Made on the first read (after the application version is known) and kept.
  InitVariables& initVal() const;
  std::shared_ptr<InitVariables> initValPtr() const;
  const std::string& applicationId() const { return deployment_.applicationId; }
  std::string versionEnv() const;
  virtual std::string titleVersionDateText() const { return "20190401001"; }
  std::string titleVersionText() const;
  PreferenceSaved& saved() { return *saved_; }
  static bool isMipMapsValidByDefault();
  static void setIsMipMapsValidByDefault(bool v);
  bool BackgroundUseMode() const { return backgroundUseMode_; }
  void setBackgroundUseMode(bool v) { backgroundUseMode_ = v; }
  bool isAlwaysKembriUser() const { return false; }

  // Fonts.
  std::vector<std::string> fontCandicates() const;
  std::string fontDefault() const { return "_sans"; }
  std::string defaultEnglishFont() const { return "StandardEnglishFont"; }
  std::string defaultJapaneseFont() const { return "StandardJapaneseFont"; }

  // Content and assets.
  std::string assetLocationBase() const { return "../"; }
  virtual std::string contentsServerUrlBase() const;
  std::string contentsServerFileListPath() const { return "metadata/filelist.json"; }
  int contentsServerMaxConnection() const { return 4; }
  bool resourceDownloaderIgnore404() const { return true; }
  platform::Value assetList() const;
  static const platform::Value& soundInfoList();
  static void setSoundInfoList(platform::Value list);

  // Speech recognition and recording.
  const Secret& sonarik_serviceKeyword() const { return deployment_.sonarik_serviceKeyword; }
  virtual std::vector<std::string> sonarik_httpServers() const;
  virtual std::string sonarik_engineModeName() const { return "-SonaEnglishKids16k_Halven_Lexoria"; }
  std::string sonarik_grammarCommonDictionary() const { return "lx_words.gramx"; }
  std::string sonarik_grammarPath() const { return ""; }
  std::string sonarik_segmenterProperties() const { return "postTime=800"; }
  double recordingInterfaceDelayTimeOnStart() const { return 1; }
  double iOSSoundsIdleTimeAfterMicrophoneSwitched() const { return 1.35; }

  // Member pages and single sign-on.
  virtual std::string ssoUrl() const;
  const std::string& ssoAppId() const { return deployment_.ssoAppId; }
  virtual std::string topPortalUrl() const;
  virtual std::string ovraHomeLoadingUrl() const;
  std::string onlineTalkLessons() const;

  // Member server: what the member-server client needs, for the run's access mode.
  const Secret& memberServerBasicCredential() const { return deployment_.memberServerBasicCredential; }
  MemberApiSettings memberApiSettings() const;
  // Trust for HTTPS; empty: the system bundle.
  const std::string& caBundle() const { return deployment_.caBundle; }

  // Developer switches: each reads as its shipped value unless `debug` is on.
  struct StartScene {
    bool enabled = false;
    bool autoLogin = false;
    std::string scene = "LexoriaPackage.scenes::SceneRoleplay";
    platform::Value params = platform::Value::null();
  };
  struct DeveloperSwitches {
    double debugSoundAmp = 1;
    bool debugAssetManagerVerbose = false;
    bool debugResourceDownloaderVerbose = false;
    bool debugResourceDownloaderSimulatePoorNetwork = false;
    bool debugClearCacheOnStart = false;
    bool debugUseDummyLXServerAPIClient = false;
    StartScene debugStartScene;
    double debugHighSpeedTimer = 1;
    bool debugIgnoreDeactivation = false;
    bool debugIgnoreNetworkAvailability = false;
    bool debugSkipTitle = false;
    bool debugEscapeToEmptyScene = false;
    std::optional<std::string> debugDummyAudioFile;
    bool debugIgnoreNetworkError = false;
  };
  bool debug() const { return deployment_.debug; }
  double debugSoundAmp() const { return effective().debugSoundAmp; }
  bool debugAssetManagerVerbose() const { return effective().debugAssetManagerVerbose; }
  bool debugResourceDownloaderVerbose() const { return effective().debugResourceDownloaderVerbose; }
  bool debugResourceDownloaderSimulatePoorNetwork() const { return effective().debugResourceDownloaderSimulatePoorNetwork; }
  bool debugClearCacheOnStart() const { return effective().debugClearCacheOnStart; }
  bool debugUseDummyLXServerAPIClient() const { return effective().debugUseDummyLXServerAPIClient; }
  StartScene debugStartScene() const { return effective().debugStartScene; }
  double debugHighSpeedTimer() const { return effective().debugHighSpeedTimer; }
  bool debugIgnoreDeactivation() const { return effective().debugIgnoreDeactivation; }
  bool debugIgnoreNetworkAvailability() const { return effective().debugIgnoreNetworkAvailability; }
  bool debugSkipTitle() const { return effective().debugSkipTitle; }
  bool debugEscapeToEmptyScene() const { return effective().debugEscapeToEmptyScene; }
  std::optional<std::string> debugDummyAudioFile() const { return effective().debugDummyAudioFile; }
  bool debugIgnoreNetworkError() const { return effective().debugIgnoreNetworkError; }
  // The test account is a secret of the deployment; empty while `debug` is off.
  const DeploymentSettings::TestAccount& debugTestAccount() const;

  const DeploymentSettings& deployment() const { return deployment_; }
  std::string appVersion() const;

  // The environment name of an access mode ("Release", "Staging", "test11"…, "Stub", "Stub2",
  // "Unknown").
  static std::string environmentName(int accessMode);

protected:
  virtual std::string unAuthContentsServerUrlBase() const;
  virtual std::shared_ptr<InitVariables> getDefaultInitVal() const;
  // "https://" + host + path; empty when the deployment names no such host.
  static std::string httpsUrl(const std::string& host, const std::string& path);

  DeploymentSettings deployment_;
  DeveloperSwitches developerSwitches_;

private:
  const DeveloperSwitches& effective() const;

  AppVersionSource appVersion_;
  mutable std::shared_ptr<InitVariables> initVal_;
  std::unique_ptr<PreferenceSaved> saved_;
  bool backgroundUseMode_ = false;
};

class PreferenceStaff : public Preference {
public:
  explicit PreferenceStaff(DeploymentSettings deployment = {}, AppVersionSource appVersion = {});

  std::string titleVersionDateText() const override { return "20230301_1"; }
  int LXAPI_accessMode() const override { return deployment_.accessMode; }
  std::string contentsServerUrlBase() const override;
  std::string ssoUrl() const override;
  std::string topPortalUrl() const override;
  std::string ovraHomeLoadingUrl() const override;
  std::string sonarik_engineModeName() const override { return Preference::sonarik_engineModeName(); }
  // The embedded default (the Stub mode with no recognition host) recognises on the local
  // recognizer; every other configuration keeps the deployment's host.
  std::vector<std::string> sonarik_httpServers() const override;

protected:
  std::string unAuthContentsServerUrlBase() const override;
  std::shared_ptr<InitVariables> getDefaultInitVal() const override;

private:
  int runAccessMode() const;
  std::string publicPage() const;
  std::string memberHostOf(int accessMode) const;
  std::string localFolder(const std::string& relative) const;
  std::string desktopFolder(const std::string& relative) const;
};

}  // namespace lexoria
