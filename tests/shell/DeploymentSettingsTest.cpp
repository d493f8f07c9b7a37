/*
 * Checks how DeploymentSettings turns JSON into typed fields, falls back to defaults, and keeps
 * its secrets out of printed text and the trace. The tests on made-up settings hold a trace
 * capture open while reading, from memory or from a temporary file, and then search the output for
 * the secret constants. The remaining tests load the settings kept in the source tree: one checks
 * the shape of the values, the other logs in with the test account at a StubMember built from the
 * neighbouring stub folder.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include <pugixml.hpp>

#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "memberapi/stub/StubMember.h"
#include "config/DeploymentSettings.h"
#include "config/Preference.h"
#include "ShellTestFolders.h"

using lexoria::DeploymentSettings;

namespace {

// Distinctive strings that occur once each in the JSON below, so finding one in the output means
// that the value itself was printed. The wrong-kind case further down repeats the keyword
// literally and has to change together with it.
const char* kSecretKeyword = "KEYWORD0SECRET";
const char* kSecretCredential = "Q1JFRDBTRUNSRVQ=";
const char* kSecretPassword = "PASS0SECRET";
const char* kSecretId = "9876501234";

// The raw string is interrupted to insert the constants. The password is the last value, and the
// cut-off file test relies on that: a cut right after it leaves all four secrets in the text.
std::string deploymentJson() {
  return std::string(R"({"applicationId": "org.example.app", "LXAPI_accessMode": 3, "debug": true,
    "caBundle": "/etc/ca.pem",
    "hosts": {"contents": "c.example.com", "memberRelease": "m.example.com", "memberStaging": "ms.example.com",
              "memberTest": ["t11", "t12", "t13", "t14", "t15"], "sso": "sso.example.com",
              "ssoTest": "ssot.example.com", "memberSite": "www.example.com", "infoSite": "info.example.com",
              "recognition": "asr.example.com"},
    "sonarik_serviceKeyword": ")") + kSecretKeyword + R"(", "ssoAppId": "APPID",
    "memberServerBasicCredential": ")" + kSecretCredential + R"(",
    "debugTestAccount": {"id": ")" + kSecretId + R"(", "password": ")" + kSecretPassword + R"("}})";
}

// Looks for all four secrets whatever the input was, so a caller need not say which ones it used.
void expectNoSecret(const std::string& text) {
  for (const char* s : {kSecretKeyword, kSecretCredential, kSecretPassword, kSecretId})
    EXPECT_EQ(text.find(s), std::string::npos) << "secret " << s << " leaked into: " << text;
}

class DeploymentFile : public shelltest::TempFolders {};

}  // namespace

TEST(DeploymentSettings, ReadsEveryKeyAndNeverPrintsSecrets) {
  // Opened before the parsing, so that lines traced there are searched as well.
  platform::ScopedTraceCapture trace;
  auto parsed = platform::parseJson(deploymentJson());
  ASSERT_TRUE(parsed) << parsed.error;
  DeploymentSettings d = DeploymentSettings::fromValue(parsed.value);
  EXPECT_EQ(d.applicationId, "org.example.app");
  EXPECT_EQ(d.accessMode, 3);
  EXPECT_TRUE(d.debug);
  EXPECT_EQ(d.caBundle, "/etc/ca.pem");
  EXPECT_EQ(d.hosts.contents, "c.example.com");
  // The last of the five entries: the list must arrive complete and in order.
  EXPECT_EQ(d.hosts.memberTest[4], "t15");
  EXPECT_EQ(d.hosts.recognition, "asr.example.com");
  // The secret fields give their value only through reveal(), while toString() further down has to
  // show the mask.
  EXPECT_EQ(d.sonarik_serviceKeyword.reveal(), kSecretKeyword);
  EXPECT_EQ(d.memberServerBasicCredential.reveal(), kSecretCredential);
  EXPECT_EQ(d.debugTestAccount.id.reveal(), kSecretId);
  EXPECT_EQ(d.debugTestAccount.password.reveal(), kSecretPassword);
  EXPECT_EQ(d.ssoAppId, "APPID");

  // A plain host and the mask must both be present, since an empty text would pass the search for
  // secrets too.
  std::string printed = d.toString();
  EXPECT_NE(printed.find("c.example.com"), std::string::npos);
  EXPECT_NE(printed.find(lexoria::Secret::MASK), std::string::npos);
  expectNoSecret(printed);
  expectNoSecret(trace.joined());
}

TEST(DeploymentSettings, InvalidEntriesKeepDefaultsAndWarnWithoutValues) {
  // Secrets of the wrong kind, an application id that would leave its folder, a short host list.
  struct Case {
    const char* json;
    const char* warnedKey;
  } cases[] = {
      {R"({"sonarik_serviceKeyword": ["KEYWORD0SECRET"]})", "sonarik_serviceKeyword"},
      {R"({"debugTestAccount": {"password": 12345}})", "debugTestAccount.password"},
      {R"({"applicationId": "../outside"})", "applicationId"},
      {R"({"applicationId": "a/b"})", "applicationId"},
      {R"({"hosts": {"memberTest": ["only-one"]}})", "hosts.memberTest"},
      {R"({"LXAPI_accessMode": 2.5})", "LXAPI_accessMode"},
      {R"({"debug": "yes"})", "debug"},
  };
  // Each row spoils one entry, yet all the defaults are checked every time, so a bad entry must
  // not disturb the others.
  for (const Case& c : cases) {
    // A new capture for each row, so a warning from an earlier row cannot satisfy this one.
    platform::ScopedTraceCapture trace;
    DeploymentSettings d = DeploymentSettings::fromValue(platform::parseJson(c.json).value);
    DeploymentSettings defaults;
    EXPECT_EQ(d.applicationId, defaults.applicationId) << c.json;
    EXPECT_EQ(d.accessMode, DeploymentSettings::DEFAULT_ACCESS_MODE) << c.json;
    EXPECT_FALSE(d.debug) << c.json;
    EXPECT_TRUE(d.sonarik_serviceKeyword.empty()) << c.json;
    // A list with one host is dropped as a whole; "only-one" must not end up in the first place.
    EXPECT_TRUE(d.hosts.memberTest[0].empty()) << c.json;
    EXPECT_TRUE(trace.contains(c.warnedKey)) << c.json << "\n" << trace.joined();
    expectNoSecret(trace.joined());
  }
}

TEST_F(DeploymentFile, UnparsableFileGivesDefaultsWithoutQuotingIt) {
  auto file = root_ / "deployment.json";
  // Cut short after a secret: a parser message that quotes the text would show it.
  std::string text = deploymentJson();
  // Keeps everything up to the last letter of the password and drops its closing quote, so the
  // text ends inside an open string and cannot be parsed.
  text.resize(text.find(kSecretPassword) + std::string(kSecretPassword).size());
  ASSERT_TRUE(platform::writeTextFile(file, text));
  platform::ScopedTraceCapture trace;
  DeploymentSettings d = DeploymentSettings::load(file);
  EXPECT_EQ(d.accessMode, DeploymentSettings::DEFAULT_ACCESS_MODE);
  // The credential stood complete before the cut and must still be empty: a broken file is not
  // read in part.
  EXPECT_TRUE(d.memberServerBasicCredential.empty());
  EXPECT_TRUE(trace.contains("not JSON"));
  expectNoSecret(trace.joined());

  // A capture of its own, so that the message expected here comes from the second load. The file
  // it names was never written.
  platform::ScopedTraceCapture missing;
  DeploymentSettings none = DeploymentSettings::load(root_ / "absent.json");
  EXPECT_EQ(none.accessMode, DeploymentSettings::DEFAULT_ACCESS_MODE);
  EXPECT_TRUE(missing.contains("no deployment file"));
}

TEST(DeploymentSettings, RepositoryCopyIsTheStubEnvironmentWithEveryShape) {
  // The path starts from the source folder given at build time, so the test does not depend on the
  // working directory.
  DeploymentSettings d = DeploymentSettings::load(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources/app/deployment.json");
  EXPECT_EQ(d.accessMode, 2);
  EXPECT_FALSE(d.debug);
  // Length and character set are checked here and not the value, so another value of the same
  // shape passes; lower-case letters do not.
  EXPECT_EQ(d.sonarik_serviceKeyword.reveal().size(), 74u);
  for (char c : d.sonarik_serviceKeyword.reveal()) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
  EXPECT_EQ(d.ssoAppId.size(), 32u);
  // A member id of 10 digits and a password of 8 letters and digits.
  const std::string id = d.debugTestAccount.id.reveal(), password = d.debugTestAccount.password.reveal();
  EXPECT_EQ(id.size(), 10u);
  for (char c : id) EXPECT_TRUE(c >= '0' && c <= '9') << id;
  EXPECT_EQ(password.size(), 8u);
  // The cast is needed because isalnum() is undefined for negative values, which a plain char can
  // hold.
  for (char c : password) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << password;
  EXPECT_FALSE(d.memberServerBasicCredential.empty());
  for (const std::string& h : d.hosts.memberTest) EXPECT_FALSE(h.empty());
}

// The developer start's automatic login uses the test account: on the embedded default the
// shipped Stub member must take it.
TEST(DeploymentSettings, RepositoryTestAccountLogsInAtTheShippedStubMember) {
  const std::filesystem::path app = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources/app";
  DeploymentSettings d = DeploymentSettings::load(app / "deployment.json");
  // Works from the same resources folder as the settings, so the account and the stub data are
  // tested as a pair.
  lexoria::StubMember peer(app / "stub", {});
  // Returns the reply's result code, or "none" when there is no reply or no code in it.
  auto login = [&](const std::string& id, const std::string& password) -> std::string {
    const std::string reply = peer.answer("account/login", "<request><userId>" + id + "</userId><password>" +
                                                               password + "</password></request>")
                                  .value_or("");
    pugi::xml_document doc;
    doc.load_string(reply.c_str());
    // pugixml allows child() on a missing node and gives another empty one, so the chain needs no
    // checks between its links.
    return doc.child("response").child("header").child("resultCode").text().as_string("none");
  };
  EXPECT_EQ(login(d.debugTestAccount.id.reveal(), d.debugTestAccount.password.reveal()), "0");
  // The same id with a wrong password of equal length, so only the password can make the
  // difference.
  EXPECT_NE(login(d.debugTestAccount.id.reveal(), "wrong000"), "0");
}
