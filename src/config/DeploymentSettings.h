#pragma once
// The settings that come with a deployment rather than with the code: the hosts of every server
// environment, the application id, the access keys and credentials, the developer test account,
// the CA bundle, the built-in access mode and the debug switch. Read once from "deployment.json"
// in the application package (the repository's copy holds made-up values only).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/Secret.h"
#include "platform/core/Value.h"

namespace lexoria {

struct DeploymentSettings {
  static constexpr const char* FILE_NAME = "deployment.json";
  // Without a deployment file the application runs from its own package folders.
  static constexpr int DEFAULT_ACCESS_MODE = 2;

  std::string applicationId = "lexoria-qv";
  int accessMode = DEFAULT_ACCESS_MODE;  // the built-in access mode, `LXAPI_accessMode`
  bool debug = false;
  std::string caBundle;  // PEM bundle path; empty: the system bundle

  // Host names, optionally with ":port"; every address made from them is HTTPS.
  struct Hosts {
    std::string contents;                // the content server
    std::string memberRelease;           // member server, access mode 0
    std::string memberStaging;           // access mode 3
    std::array<std::string, 5> memberTest;  // access modes 11 to 15
    std::string sso;                     // the production single-sign-on host
    std::string ssoTest;                 // its test host
    std::string memberSite;              // the member site
    std::string infoSite;                // the course's public information site
    std::string recognition;             // the recognition service
  } hosts;

  Secret sonarik_serviceKeyword;
  std::string ssoAppId;
  Secret memberServerBasicCredential;  // Base64 of "user:password"
  struct TestAccount {
    Secret id;
    Secret password;
  } debugTestAccount;

  // Reads the settings from a parsed file; keys that are missing or not valid keep
  // their defaults and are named in a warning. Secrets are never part of a trace.
  static DeploymentSettings fromValue(const platform::Value& v);
  // The file in the package folder; defaults (with a warning) when it is missing or unreadable.
  static DeploymentSettings load(const std::filesystem::path& file);
  static DeploymentSettings loadFromPackage();

  // Every setting, secrets masked.
  std::string toString() const;
};

}  // namespace lexoria
