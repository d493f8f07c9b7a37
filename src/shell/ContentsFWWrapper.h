#pragma once
// The one device-integration object: background and foreground listeners, the end of the
// application, its version and name, the required-update check, and the learning tablet's
// hooks, which this default integration answers as not available.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "platform/core/Event.h"

namespace lexoria {

class ContentsFWWrapper {
public:
  using KeyCallback = std::function<void(const std::optional<std::string>& key, int code, const std::string& message)>;
  static constexpr int ANDROID_64_THRESHOLD = 100;

  // Refuses a second instance ("ContentsFWWrapper instance is already exists.").
  ContentsFWWrapper();
  virtual ~ContentsFWWrapper();
  ContentsFWWrapper(const ContentsFWWrapper&) = delete;
  ContentsFWWrapper& operator=(const ContentsFWWrapper&) = delete;

  // "ContentsFWWrapper instance is not exists." before one was made.
  static ContentsFWWrapper& getInstance();
  static ContentsFWWrapper* instance();

  virtual void initialize();
  virtual bool sessionKeyAvailable() const { return false; }
  virtual void getSessionKey(const KeyCallback& callback);
  virtual void getHttpsSessionKey(const KeyCallback& callback);
  virtual void addSleepEventListener(const platform::Listener& handler);
  virtual void addHomeActivateEventListener(const platform::Listener& handler);
  virtual void addEnterForegroundEventListener(const platform::Listener& handler);
  virtual void removeEnterForegroundEventListener(const platform::Listener& handler);
  virtual void openOnlineLessonApp(const std::optional<std::string>& entryPoint, const std::optional<std::string>& pinCode,
                                   const std::optional<std::string>& userName);
  virtual void openCameraCheckApp() {}
  virtual void transitionOtherApk(const std::string& address, const std::vector<std::string>& arguments = {});
  virtual void launchOvraBrowser(const std::string& address);
  virtual bool shouldFinalizeOnDeactivated() const;
  virtual bool isFinalizable() const;
  // Removes the background handlers and ends the application.
  virtual void finalize();
  virtual void checkForceUpdates(std::function<void(const std::string& version, const std::string& url)> onUpdateExists,
                                 std::function<void()> onNext);
  virtual std::string getAppVersion() const;
  virtual std::string getAppName() const;
  virtual bool homeLoadingAvailable() const { return false; }
  virtual std::optional<std::string> callHomeLoading(const std::optional<std::string>& address = std::nullopt);

  static std::int32_t getVersionNumberFromString(const std::string& version);
  static bool is64Architecture(const std::string& version);

  // Opens an http or https address in the browser; anything else is traced (without the
  // address) and ignored.
  static bool openInBrowser(const std::string& address);

  // Forgets the instance (tests).
  static void forTest_reset();

protected:
  virtual void _launchOnlineLesssonApp(const std::vector<std::string>&) {}

  platform::Listener sleepHandler_;
  platform::Listener homeHandler_;
};

}  // namespace lexoria
