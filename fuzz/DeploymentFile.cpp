// The deployment file: read as the package's file is (text decoding, JSON, settings). What the
// settings trace and print must not change when only the secrets' values change.
#include <string>

#include "FuzzSupport.h"
#include "config/DeploymentSettings.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"

using lexoria::DeploymentSettings;
using platform::Value;

namespace {

// The settings read from `file`, and everything they traced and printed.
DeploymentSettings read(const Value& file, std::string& shown) {
  platform::TraceSink previous = platform::setTraceSink([&](std::string_view line) { shown.append(line) += '\n'; });
  DeploymentSettings settings = DeploymentSettings::fromValue(file);
  platform::setTraceSink(std::move(previous));
  shown += settings.toString();
  return settings;
}

// The same file with other values for its secrets.
Value withOtherSecrets(Value file) {
  int n = 0;
  auto change = [&n](Value& holder, const char* key) {
    if (holder.isObject() && holder[key].isString()) holder.set(key, "\x01other-" + std::to_string(++n));
  };
  change(file, "sonarik_serviceKeyword");
  change(file, "memberServerBasicCredential");
  if (file.isObject() && file["debugTestAccount"].isObject()) {
    change(file["debugTestAccount"], "id");
    change(file["debugTestAccount"], "password");
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::JsonParseResult parsed = platform::parseJson(platform::decodeText(fuzzsupport::text(data, size)));
  if (!parsed) return 0;
  std::string shown, shownOther;
  const DeploymentSettings settings = read(parsed.value, shown);
  read(withOtherSecrets(parsed.value), shownOther);
  for (const lexoria::Secret* s : {&settings.sonarik_serviceKeyword, &settings.memberServerBasicCredential,
                                   &settings.debugTestAccount.id, &settings.debugTestAccount.password}) {
    const std::string& secret = s->reveal();
    if (!secret.empty() && fuzzsupport::occurrences(shown, secret) > fuzzsupport::occurrences(shownOther, secret))
      fuzzsupport::fail("a deployment secret reached a trace or the printed settings");
  }
  return 0;
}
