#pragma once
// A host for the member-server facade that does nothing around it: the test device id, a desktop
// device, and later calls on the main loop.
#include <functional>
#include <optional>
#include <string>

#include "memberapi/LXQVClientHost.h"
#include "platform/core/RunLoop.h"
#include "support/memberserver/MemberApiTestEnvironment.h"

namespace memberserver {

class QuietClientHost : public lexoria::LXQVClientHost {
public:
  void setContentCookie(const std::string&) override {}
  void loadUserPreference(const std::optional<std::string>&) override {}
  void gotoLogin() override {}
  std::string apiDeviceId() override { return kTestDeviceUuid; }
  std::string hardwareType() override { return "Desktop"; }
  std::string osType() override { return "OS_Windows"; }
  std::string appName() override { return "Lexoria Test"; }
  void delayedCall(double seconds, std::function<void()> fn) override {
    platform::RunLoop::main().post(seconds, std::move(fn));
  }
};

}  // namespace memberserver
