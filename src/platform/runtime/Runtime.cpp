/*
 * Turns window and system events into activate, deactivate and exiting events, and gathers
 * process-wide services such as capabilities, frame rate, error reports and the browser. Input
 * events enter through handleSystemEvent(), which changes the active state or ends in exit().
 * Exceptions that escape into the main run loop reach reportUncaught() through the handler that
 * instance() installs. Frame rate calls go to bound functions when there are any, otherwise to a
 * stored value.
 */
#include "platform/runtime/Runtime.h"

#include <sys/utsname.h>

#include <utility>

#include "platform/backend/Desktop.h"
#include "platform/backend/TextEntry.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/runtime/UncaughtErrorEvent.h"

namespace platform {

// Rethrowing is how the stored exception's type is found again; e must not be null. The handler
// for Error comes first, so its id and stack trace are kept, while the other kinds get id 0.
UncaughtErrorEvent UncaughtErrorEvent::fromException(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const Error& x) {
    return UncaughtErrorEvent(x.id(), x.what(), x.stackTrace(), e);
  } catch (const std::exception& x) {
    return UncaughtErrorEvent(0, x.what(), std::string("Error: ") + x.what(), e);
  } catch (const std::string& text) {
    // A bare text raised by itself is its own message.
    return UncaughtErrorEvent(0, text, "Error: " + text, e);
  } catch (...) {
    return UncaughtErrorEvent(0, "Unknown exception", "Error: Unknown exception", e);
  }
}

Runtime& Runtime::instance() {
  static Runtime* r = [] {
    auto* rt = new Runtime();  // lives as long as the process: callbacks may reach it at exit
    rt->installErrorHandler();
    return rt;
  }();
  return *r;
}

Runtime::Runtime() : browser_(std::make_shared<SystemBrowserOpener>()) {}
Runtime::~Runtime() = default;

void Runtime::setActive(bool a) {
  // Losing focus and then being minimised gives one deactivate, since the second call finds the
  // state unchanged.
  if (a == active_) return;
  active_ = a;
  dispatchEventWith(a ? ACTIVATE : DEACTIVATE);
}

void Runtime::handleSystemEvent(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::WindowFocusGained:
    case T::WindowRestored:
    case T::AppForeground: setActive(true); break;
    case T::WindowFocusLost:
    case T::WindowMinimized:
    case T::AppBackground: setActive(false); break;
    case T::WindowClose:
      // A handler that returns true keeps the application running; Quit and AppTerminating are not
      // put to it. exit() here is the member function, which returns to its caller.
      if (closeRequest_ && closeRequest_()) break;
      exit(0);
      break;
    case T::Quit:
    case T::AppTerminating: exit(0); break;
    default: break;
  }
}

void Runtime::exit(int code) {
  if (exiting_) return;
  // Set before the dispatch, so a listener that calls exit() again returns at once and the first
  // code stands.
  exiting_ = true;
  exitCode_ = code;
  dispatchEventWith(EXITING);
  RunLoop::main().requestQuit();
}

void Runtime::setSystemIdleMode(IdleMode mode) {
  idleMode_ = mode;
  backend::setScreenSaverEnabled(mode != IdleMode::KeepAwake);
}

void Runtime::setApplication(std::string name, std::string version) {
  appName_ = std::move(name);
  appVersion_ = std::move(version);
}

namespace {

// A failed uname leaves the texts empty, and an unknown display leaves the width at 0, which makes
// capabilities() probe again.
Capabilities probeCapabilities() {
  Capabilities c;
  struct utsname u {};
  if (::uname(&u) == 0) {
    c.manufacturer = u.sysname;
    c.os = std::string(u.sysname) + " " + u.release;
  }
  if (const auto size = backend::desktopDisplaySize()) {
    c.screenWidth = size->width;
    c.screenHeight = size->height;
  }
  return c;
}

}  // namespace

const Capabilities& Runtime::capabilities() {
  if (override_) return *override_;
  // Asked again until the video subsystem can tell the screen size.
  if (!caps_ || caps_->screenWidth == 0) caps_ = probeCapabilities();
  return *caps_;
}

void Runtime::overrideCapabilities(std::optional<Capabilities> c) { override_ = std::move(c); }

std::string Runtime::osKind() {
  const std::string& os = capabilities().os;
  if (os.find("Windows") != std::string::npos) return "OS_Windows";
  if (os.find("Mac") != std::string::npos) return "OS_Mac";
  return "OS_Unknown";
}

void Runtime::setDeviceKind(const std::string& kind) {
  if (kind == "Desktop" || kind == "Desktop_NoGPU") deviceKind_ = kind;
}

double Runtime::frameRate() const { return getFps_ ? getFps_() : storedFrameRate_; }

void Runtime::setFrameRate(double fps) {
  if (fps < 0) fps = 0;
  if (setFps_)
    setFps_(fps);
  else
    storedFrameRate_ = fps;
}

// Give both functions or neither: each is tested by itself, so a lone setter would leave
// frameRate() reading the stored value.
void Runtime::bindFrameRate(std::function<double()> get, std::function<void(double)> set) {
  getFps_ = std::move(get);
  setFps_ = std::move(set);
}

// The handler keeps a bare this, so the runtime must outlive its use by the main loop.
void Runtime::installErrorHandler() {
  RunLoop::main().setErrorHandler([this](std::exception_ptr e) { reportUncaught(e); });
}

void Runtime::reportUncaught(std::exception_ptr e) {
  UncaughtErrorEvent ev = UncaughtErrorEvent::fromException(e);
  if (!hasEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR)) {
    trace("[Runtime] uncaught error " + std::to_string(ev.errorId()) + ": " + ev.stackTrace());
    return;
  }
  try {
    dispatchEvent(ev);
  } catch (...) {
    // A failing error handler must not recurse into itself.
    trace("[Runtime] the uncaught-error handler failed on: " + ev.stackTrace());
  }
}

bool Runtime::navigateToURL(const std::string& url) { return browser_->open(url); }

// Keeps browser_ from ever being null, which navigateToURL() and browserOpener() rely on.
void Runtime::setBrowserOpener(std::shared_ptr<BrowserOpener> opener) {
  browser_ = opener ? std::move(opener) : std::make_shared<SystemBrowserOpener>();
}

void Runtime::setSoftKeyboardVisible(bool visible) {
  if (visible)
    backend::startTextInput();
  else
    backend::stopTextInput();
}

bool Runtime::softKeyboardVisible() const { return backend::textInputActive(); }

}  // namespace platform
