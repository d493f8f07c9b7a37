/*
 * Turns the deployment file into a settings object that is usable even if the file is absent or
 * partly wrong. Control runs from loadFromPackage() through load(), which reads and parses, to
 * fromValue(), which starts from the defaults and overwrites them key by key. A Reader checks
 * types on the way and gathers the names of refused keys, which are traced together at the end. No
 * path reports failure to the caller; warnings in the trace are the only sign.
 */
#include "config/DeploymentSettings.h"

#include <cmath>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace lexoria {
namespace {

constexpr const char* TAG = "[DeploymentSettings] ";

// Its methods share one contract: a missing key is silently left at its default, and a value of
// the wrong type also leaves the target untouched but adds the key to bad.
struct Reader {
  std::vector<std::string> bad;

  // The pointer refers into obj and is good only while obj lives; null means the key is absent,
  // which callers treat differently from a wrong type.
  static const platform::Value* field(const platform::Value& obj, const char* key) {
    return obj.has(key) ? &obj[key] : nullptr;
  }
  // The prefix serves the report only and plays no part in the lookup: key "sso" with prefix
  // "hosts." is reported as "hosts.sso".
  void text(const platform::Value& obj, const char* key, std::string& out, const std::string& prefix = {}) {
    const platform::Value* v = field(obj, key);
    if (!v) return;
    if (v->isString()) out = v->asString();
    else bad.push_back(prefix + key);
  }
  void secret(const platform::Value& obj, const char* key, Secret& out, const std::string& prefix = {}) {
    const platform::Value* v = field(obj, key);
    if (!v) return;
    if (v->isString()) out = Secret(v->asString());
    else bad.push_back(prefix + key);  // only the key is named, never the value
  }
  // Strict on type: a 1 or the text "true" is refused, not converted.
  void flag(const platform::Value& obj, const char* key, bool& out) {
    const platform::Value* v = field(obj, key);
    if (!v) return;
    if (v->isBool()) out = v->asBool();
    else bad.push_back(key);
  }
  void integer(const platform::Value& obj, const char* key, int& out) {
    const platform::Value* v = field(obj, key);
    if (!v) return;
    double d = v->asNumber(NAN);
    // The checks come before the cast because converting a double outside int's range is
    // undefined. 3.0 is taken as 3, while 3.5 and 2147483648 are refused; the test on the absolute
    // value refuses -2147483648 as well.
    if (v->isNumber() && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 2147483648.0) out = static_cast<int>(d);
    else bad.push_back(key);
  }
};

// Dots are allowed inside a name, but "." and ".." alone would mean a folder itself or its parent.
// Separators fail the character test, and so do underscores: "lexoria-qv" passes, "a/b" and "a_b"
// do not.
bool isValidApplicationId(const std::string& id) {
  if (id.empty() || id == "." || id == "..") return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

DeploymentSettings DeploymentSettings::fromValue(const platform::Value& v) {
  DeploymentSettings s;
  if (!v.isObject()) {
    platform::trace(std::string(TAG) + "warning: the deployment settings are not an object; defaults used");
    return s;
  }
  Reader r;
  // Read into a copy so that an unchecked id never reaches the settings. If the value has the
  // wrong type, text() reports it and the copy keeps the default, which passes the check, so the
  // key is listed once.
  std::string appId = s.applicationId;
  r.text(v, "applicationId", appId);
  // It names the storage and cache folders: one plain path component only.
  if (isValidApplicationId(appId)) s.applicationId = appId;
  else r.bad.push_back("applicationId");
  r.integer(v, "LXAPI_accessMode", s.accessMode);
  r.flag(v, "debug", s.debug);
  r.text(v, "caBundle", s.caBundle);
  if (v.has("hosts")) {
    const platform::Value& h = v["hosts"];
    // A "hosts" of the wrong type costs only the hosts; the keys after it are still read.
    if (!h.isObject()) {
      r.bad.push_back("hosts");
    } else {
      const std::string p = "hosts.";
      r.text(h, "contents", s.hosts.contents, p);
      r.text(h, "memberRelease", s.hosts.memberRelease, p);
      r.text(h, "memberStaging", s.hosts.memberStaging, p);
      r.text(h, "sso", s.hosts.sso, p);
      r.text(h, "ssoTest", s.hosts.ssoTest, p);
      r.text(h, "memberSite", s.hosts.memberSite, p);
      r.text(h, "infoSite", s.hosts.infoSite, p);
      r.text(h, "recognition", s.hosts.recognition, p);
      if (h.has("memberTest")) {
        const platform::Value& t = h["memberTest"];
        // The position in the list selects the access mode, index 0 for 11 up to index 4 for 15,
        // so a list of another length is refused whole.
        if (!t.isArray() || t.size() != s.hosts.memberTest.size()) {
          r.bad.push_back("hosts.memberTest");
        } else {
          for (std::size_t i = 0; i < s.hosts.memberTest.size(); ++i) {
            // With the right length, entries stand alone: a number in third place is reported as
            // hosts.memberTest[2] and the other four are still taken.
            if (t[i].isString()) s.hosts.memberTest[i] = t[i].asString();
            else r.bad.push_back("hosts.memberTest[" + std::to_string(i) + "]");
          }
        }
      }
    }
  }
  r.secret(v, "sonarik_serviceKeyword", s.sonarik_serviceKeyword);
  r.text(v, "ssoAppId", s.ssoAppId);
  r.secret(v, "memberServerBasicCredential", s.memberServerBasicCredential);
  if (v.has("debugTestAccount")) {
    const platform::Value& a = v["debugTestAccount"];
    if (!a.isObject()) {
      r.bad.push_back("debugTestAccount");
    } else {
      r.secret(a, "id", s.debugTestAccount.id, "debugTestAccount.");
      r.secret(a, "password", s.debugTestAccount.password, "debugTestAccount.");
    }
  }
  // Names the keys but not their contents, since some of them hold secrets.
  for (const std::string& key : r.bad) platform::trace(std::string(TAG) + "warning: " + key + " is not valid; default kept");
  return s;
}

DeploymentSettings DeploymentSettings::load(const std::filesystem::path& file) {
  auto text = platform::readTextFile(file);
  if (!text) {
    platform::trace(std::string(TAG) + "warning: no deployment file at " + file.string() + "; defaults used");
    return {};
  }
  auto parsed = platform::parseJson(*text);
  if (!parsed) {
    // The parser's message may quote the file, and the file holds secrets: give the offset only.
    platform::trace(std::string(TAG) + "warning: " + file.string() + " is not JSON (at byte " +
                    std::to_string(parsed.errorOffset) + "); defaults used");
    return {};
  }
  return fromValue(parsed.value);
}

DeploymentSettings DeploymentSettings::loadFromPackage() {
  return load(platform::applicationDirectory() / FILE_NAME);
}

// The list is written out by hand, so a new setting has to be added here. A new secret must go
// through Secret::toString(), like the four below.
std::string DeploymentSettings::toString() const {
  std::string out = "applicationId=" + applicationId + " LXAPI_accessMode=" + std::to_string(accessMode) +
                    " debug=" + (debug ? "true" : "false") + " caBundle=" + caBundle;
  out += " hosts{contents=" + hosts.contents + " memberRelease=" + hosts.memberRelease +
         " memberStaging=" + hosts.memberStaging + " memberTest=";
  // The comma goes before each host but the first; five empty hosts print as four commas.
  for (std::size_t i = 0; i < hosts.memberTest.size(); ++i) out += (i ? "," : "") + hosts.memberTest[i];
  out += " sso=" + hosts.sso + " ssoTest=" + hosts.ssoTest + " memberSite=" + hosts.memberSite +
         " infoSite=" + hosts.infoSite + " recognition=" + hosts.recognition + "}";
  out += " ssoAppId=" + ssoAppId;
  out += " sonarik_serviceKeyword=" + sonarik_serviceKeyword.toString();
  out += " memberServerBasicCredential=" + memberServerBasicCredential.toString();
  out += " debugTestAccount{id=" + debugTestAccount.id.toString() + " password=" + debugTestAccount.password.toString() + "}";
  return out;
}

}  // namespace lexoria
