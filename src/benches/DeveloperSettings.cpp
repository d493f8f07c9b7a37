/*
 * Reads developer settings in a chain: loadFromPackage names the file, load reads and parses it,
 * and fromValue picks out the keys. A missing file, bad JSON or a missing "developer" object gives
 * empty settings instead of an error, so users of the result have to check for empty texts.
 */
#include "benches/DeveloperSettings.h"

#include "config/DeploymentSettings.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace lexoria {

namespace {

// Numbers are not converted: a PIN written as 1234 without quotes comes out empty.
std::string textOf(const platform::Value& object, const char* key) {
  const platform::Value& v = object[key];
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

DeveloperSettings DeveloperSettings::fromValue(const platform::Value& deployment) {
  DeveloperSettings s;
  if (!deployment.isObject() || !deployment["developer"].isObject()) return s;
  const platform::Value& d = deployment["developer"];
  s.onlineLessonServiceName = textOf(d, "onlineLessonServiceName");
  s.onlineLessonEntryPoint = textOf(d, "onlineLessonEntryPoint");
  s.onlineLessonPin = Secret(textOf(d, "onlineLessonPin"));
  s.cameraCheckApp = textOf(d, "cameraCheckApp");
  return s;
}

DeveloperSettings DeveloperSettings::load(const std::filesystem::path& deploymentFile) {
  auto text = platform::readTextFile(deploymentFile);
  // A file that cannot be read is passed over without a trace, unlike one that does not parse.
  if (!text) return {};
  auto parsed = platform::parseJson(*text);
  if (!parsed) {
    // The file holds secrets: no part of it goes into the trace.
    platform::trace("[DeveloperSettings] the deployment file is not JSON; no developer settings");
    return {};
  }
  return fromValue(parsed.value);
}

DeveloperSettings DeveloperSettings::loadFromPackage() {
  return load(platform::applicationDirectory() / DeploymentSettings::FILE_NAME);
}

}  // namespace lexoria
