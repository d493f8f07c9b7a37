#pragma once
// What the member-server library reads of the application's configuration and deployment.
// The shell installs the real values at start-up; until then the defaults below hold (no
// server known, so every server access mode ends its requests with 1000).
#include <array>
#include <memory>
#include <string>

namespace lexoria {

struct MemberApiSettings {
  int apiVersion = 3;               // sent as `apiVer`
  bool isAlwaysKembriUser = false;  // every member counts as a mock-exam user
  // The access mode of the init values: 0 production, 3 staging, 11 to 15 test servers, 2 and 99
  // stub folders. The facade hands it to the manager.
  int accessMode = 0;
  // Developer switches (without effect unless `debug` is on), read by the facade.
  bool debug = false;
  bool debugUseDummyLXServerAPIClient = false;

  // Origins of the member server per access mode ("https://host[:port]"), from the deployment.
  std::string releaseServer;                // access mode 0
  std::string stagingServer;                // access mode 3
  std::array<std::string, 5> testServers;   // access modes 11 to 15
  // The HTTP Basic credential of the member server (Base64 of "user:password"). Never traced.
  std::string basicCredential;
  // Folders that the Stub access modes resolve against.
  std::string applicationFolder;  // "./stub/" is relative to it
  std::string desktopFolder;      // access mode 99 reads "<desktop>/stub/"
  // Where the Stub member keeps its members' progress (a file path); empty keeps it in memory.
  std::string stubStateFile;

  // Transport timing; production values by default, short in tests.
  double timeoutMs = 30000;
  double retryIntervalMs = 7000;
};

// The process-wide settings; installing replaces them for managers made afterwards.
std::shared_ptr<const MemberApiSettings> memberApiSettings();
void installMemberApiSettings(std::shared_ptr<const MemberApiSettings> settings);

// The device-wide API device id record (a UUID text made once and kept).
class ApiDeviceIdRecord {
public:
  virtual ~ApiDeviceIdRecord() = default;
  virtual std::string getApiDeviceId() = 0;
};

}  // namespace lexoria
