#pragma once
// The developer settings of the device-integration bench: the online-lesson service's name and
// test server, the test PIN and the camera-check app. They come with a debug deployment (the
// "developer" object of the deployment file); nothing is built in, and the PIN is a secret.
#include <filesystem>
#include <string>

#include "config/Secret.h"
#include "platform/core/Value.h"

namespace lexoria {

struct DeveloperSettings {
  std::string onlineLessonServiceName;
  std::string onlineLessonEntryPoint;
  Secret onlineLessonPin;
  std::string cameraCheckApp;

  // Keys that are missing or not texts stay empty.
  static DeveloperSettings fromValue(const platform::Value& deployment);
  static DeveloperSettings load(const std::filesystem::path& deploymentFile);
  // From the application package's deployment file.
  static DeveloperSettings loadFromPackage();
};

}  // namespace lexoria
