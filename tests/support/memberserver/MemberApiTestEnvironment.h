#pragma once
// Settings and a device id record for tests of the member-server library and its callers.
#include <memory>
#include <string>

#include "memberapi/MemberApiSettings.h"
#include "support/memberserver/FakeMemberServer.h"

namespace memberserver {

// Made-up values: the Basic credential the fake expects and a device UUID.
inline constexpr const char* kTestCredential = "dGVzdGVyOm1hZGUtdXAtcGFzcw==";
inline constexpr const char* kTestDeviceUuid = "3f2a7c1e-9b4d-4e8a-a1c2-5d6e7f809a1b";

// Settings whose staging and test-server modes reach `server`, with its credential, short
// retry intervals and a long time-out.
std::shared_ptr<lexoria::MemberApiSettings> settingsFor(const FakeMemberServer& server, const std::string& credential = kTestCredential);

// Makes the main HTTP client trust the test CA and wait briefly on the loopback socket instead
// of spinning; done once per process, as the client's settings hold from its first request on.
void trustTestServers();

// The device-wide id record, without storage: a fixed UUID, and how often it was asked.
class FakeApiDeviceIdRecord : public lexoria::ApiDeviceIdRecord {
public:
  explicit FakeApiDeviceIdRecord(std::string uuid = kTestDeviceUuid) : uuid_(std::move(uuid)) {}
  std::string getApiDeviceId() override {
    ++calls_;
    return uuid_;
  }
  int calls() const { return calls_; }

private:
  std::string uuid_;
  int calls_ = 0;
};

}  // namespace memberserver
