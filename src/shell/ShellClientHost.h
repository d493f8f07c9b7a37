#pragma once
// What the member-server facade asks of the application, answered by the shell: the content
// cache's cookie, the saved settings, the login scene, the device's id and kinds, the tablet
// integration and the frame scheduler.
#include "memberapi/LXQVClientHost.h"

namespace lexoria {

class ShellClientHost : public LXQVClientHost {
public:
  void setContentCookie(const std::string& cookie) override;
  void loadUserPreference(const std::optional<std::string>& uniqueId) override;
  void gotoLogin() override;
  std::string apiDeviceId() override;
  std::string hardwareType() override;
  std::string osType() override;
  std::string appName() override;
  bool homeLoadingAvailable() override;
  void callHomeLoading() override;
  void getHttpsSessionKey(const KeyAnswer& answer) override;
  void getSessionKey(const KeyAnswer& answer) override;
  void delayedCall(double seconds, std::function<void()> fn) override;
  void showBusy(bool busy) override;

private:
  bool busyShown_ = false;
};

}  // namespace lexoria
