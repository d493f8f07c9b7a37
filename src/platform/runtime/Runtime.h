#pragma once
// The application runtime: life-cycle events, idle mode, the application's name and version,
// device capabilities, frame rate, uncaught errors, the external browser and the soft keyboard.
//
// Events (dispatched on the runtime object, main thread):
//   "activate"       the window gained focus or was restored
//   "deactivate"     the window lost focus or was minimised
//   "exiting"        the application is about to end (window closed, a quit signal, or exit())
//   "uncaughtError"  an UncaughtErrorEvent
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"
#include "platform/input/InputEvent.h"
#include "platform/runtime/Browser.h"


namespace platform {

enum class IdleMode { Normal, KeepAwake };

struct Capabilities {
  std::string manufacturer;  // e.g. "Linux"
  std::string os;            // e.g. "Linux 6.1.0-18-amd64"
  int screenWidth = 0;       // pixels of the main display
  int screenHeight = 0;
};

class Engine;

class Runtime : public EventDispatcher {
public:
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* EXITING = "exiting";

  static Runtime& instance();
  Runtime();
  ~Runtime() override;

  // Takes the engine's system events and its window close (which then ends through exit()), and
  // drives its frame rate. The binding ends with detachEngine() or when the engine goes.
  void attachEngine(Engine& engine);
  void detachEngine();
  // Every polled system event goes through here (the engine's event hook).
  void handleSystemEvent(const InputEvent& e);
  bool isActive() const { return active_; }
  // Dispatches "exiting", then asks the run loop to quit.
  void exit(int code = 0);
  // Asked first when the window's close button is pressed: true when it took the close over (a
  // question to the user, say); otherwise, or without one, the close ends through exit().
  void setCloseRequestHandler(std::function<bool()> handler) { closeRequest_ = std::move(handler); }
  int exitCode() const { return exitCode_; }

  void setSystemIdleMode(IdleMode mode);  // KeepAwake keeps the screen saver off
  IdleMode systemIdleMode() const { return idleMode_; }

  // Given by the application at start-up; empty until then.
  void setApplication(std::string name, std::string version);
  const std::string& applicationName() const { return appName_; }
  const std::string& applicationVersion() const { return appVersion_; }

  // Manufacturer and OS texts from uname, screen size from the desktop; tests replace them.
  const Capabilities& capabilities();
  void overrideCapabilities(std::optional<Capabilities> c);
  // "OS_Windows" when the OS text contains "Windows", else "OS_Mac" for "Mac", else "OS_Unknown"
  // (case-sensitive; Linux is "OS_Unknown").
  std::string osKind();
  // "Desktop" (default) or "Desktop_NoGPU" (software rendering); other texts are ignored.
  void setDeviceKind(const std::string& kind);
  const std::string& deviceKind() const { return deviceKind_; }

  // The attached engine's frame rate; without one, a stored value (60).
  double frameRate() const;
  void setFrameRate(double fps);
  void bindFrameRate(std::function<double()> get, std::function<void(double)> set);

  // Routes RunLoop::main()'s escaped exceptions to "uncaughtError"; without a listener the
  // error is traced. Called by the constructor of instance().
  void installErrorHandler();
  void reportUncaught(std::exception_ptr e);

  // Opens an http or https address in the external browser; false when refused.
  bool navigateToURL(const std::string& url);
  void setBrowserOpener(std::shared_ptr<BrowserOpener> opener);  // null restores the system one
  BrowserOpener& browserOpener() { return *browser_; }

  // The input method (the system's text input).
  void setSoftKeyboardVisible(bool visible);
  bool softKeyboardVisible() const;

private:
  void setActive(bool a);
  bool active_ = true;
  int exitCode_ = 0;
  bool exiting_ = false;
  IdleMode idleMode_ = IdleMode::Normal;
  std::string appName_, appVersion_;
  std::optional<Capabilities> caps_, override_;
  std::string deviceKind_ = "Desktop";
  double storedFrameRate_ = 60;
  std::function<double()> getFps_;
  std::function<void(double)> setFps_;
  std::function<bool()> closeRequest_;
  std::shared_ptr<BrowserOpener> browser_;
  LoopToken eventHook_;
};

}  // namespace platform
