#include "support/memberserver/MemberApiTestEnvironment.h"

#include "platform/net/HttpClient.h"
#include "support/net/LoopbackServer.h"

namespace memberserver {

std::shared_ptr<lexoria::MemberApiSettings> settingsFor(const FakeMemberServer& server, const std::string& credential) {
  auto s = std::make_shared<lexoria::MemberApiSettings>();
  s->accessMode = 3;
  s->stagingServer = server.origin();
  for (auto& t : s->testServers) t = server.origin();
  s->basicCredential = credential;
  s->retryIntervalMs = 50;
  // Tests step a manual clock 10 ms at a time while they wait for loopback replies: a long
  // time-out keeps a slow machine from timing out; tests of the time-out set their own.
  s->timeoutMs = 120000;
  return s;
}

// Every time: a fixture before this one may have put the client back to its defaults.
void trustTestServers() {
  platform::net::HttpClientConfig cfg = platform::net::HttpClient::main().config();
  cfg.caBundlePath = testsupport::net::TestCertificates::get().caFile;
  cfg.pollWaitMs = 2;
  platform::net::HttpClient::main().setConfig(cfg);
}

}  // namespace memberserver
