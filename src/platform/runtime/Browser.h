#pragma once
// Opening an address in the user's browser. Only http and https addresses are opened; the
// system opener starts xdg-open without a shell, the address being its one argument.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// "http://…" or "https://…" (scheme in any case) with a host part and no control characters
// or spaces.
bool isBrowsableAddress(std::string_view url);

class BrowserOpener {
public:
  virtual ~BrowserOpener() = default;
  // False when the address is refused or the browser cannot be started.
  virtual bool open(const std::string& url) = 0;
};

class SystemBrowserOpener : public BrowserOpener {
public:
  // Starts argv[0] from PATH with argv; answers the child's pid or -1.
  using Spawner = std::function<pid_t(const std::vector<std::string>& argv)>;

  explicit SystemBrowserOpener(std::string program = "xdg-open", Spawner spawner = {});
  bool open(const std::string& url) override;
  pid_t lastChild() const { return lastChild_; }

  // posix_spawnp without a shell; children that have ended are reaped on later calls.
  static pid_t spawnDetached(const std::vector<std::string>& argv);

private:
  std::string program_;
  Spawner spawner_;
  pid_t lastChild_ = -1;
};

// Records what would have been opened (tests and headless runs).
class RecordingBrowserOpener : public BrowserOpener {
public:
  bool open(const std::string& url) override;
  std::vector<std::string> opened;   // accepted addresses, in order
  std::vector<std::string> refused;  // addresses the check turned down
};

}  // namespace platform
