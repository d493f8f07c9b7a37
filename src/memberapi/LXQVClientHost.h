#pragma once
// What the member-server facade needs of the application around it: the content cache's login
// cookie, the member's saved settings, the return to the login scene, the device's kind and id,
// and the learning tablet's integration. The shell installs the real one at start-up; tests
// give their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lexoria {

class LXQVClientHost {
public:
  virtual ~LXQVClientHost() = default;

  // The content cache's cookie, sent with every content download that needs the login.
  virtual void setContentCookie(const std::string& cookie) = 0;
  // Switches the saved user settings to the member, or back to the device-wide ones with none.
  virtual void loadUserPreference(const std::optional<std::string>& uniqueId) = 0;
  // The login scene with `cut` true (through the pass-through scene when it is the current one).
  virtual void gotoLogin() = 0;

  // The device-wide API device id (a UUID made once and kept).
  virtual std::string apiDeviceId() = 0;
  // Device kind ("iOS", "Android", "Tavimo", "Desktop", ...) and OS kind ("OS_Windows", ...).
  virtual std::string hardwareType() = 0;
  virtual std::string osType() = 0;
  // The application's name, shown in the device-error message.
  virtual std::string appName() = 0;

  // The learning tablet's integration; the default one has none of it.
  using KeyAnswer = std::function<void(const std::optional<std::string>& key, std::uint32_t code,
                                       const std::string& message)>;
  virtual bool homeLoadingAvailable() { return false; }
  virtual void callHomeLoading() {}
  virtual void getHttpsSessionKey(const KeyAnswer& answer) { answer(std::nullopt, 1000, "not available"); }
  virtual void getSessionKey(const KeyAnswer& answer) { answer(std::nullopt, 1000, "not available"); }
  // Runs `fn` after `seconds` on the display engine's frame scheduler (it stands still while the
  // application is paused).
  virtual void delayedCall(double seconds, std::function<void()> fn) = 0;
  // Shows (true) or ends (false) the busy indicator for a member request that takes long.
  virtual void showBusy(bool) {}
};

}  // namespace lexoria
