/*
 * Keeps one process-wide host and supplies the fallback behaviour when none is installed. The base
 * class itself is the fallback, so a derived host that leaves a method out inherits the skipping
 * version.
 */
#include "speech/SpeechHost.h"

#include "platform/core/Trace.h"

namespace lexoria {

namespace {
std::shared_ptr<SpeechHost>& slot() {
  static std::shared_ptr<SpeechHost> host;
  return host;
}
SpeechHost& standIn() {
  static SpeechHost host;
  return host;
}
void skipped(const std::string& what) { platform::trace("[SpeechHost] no application host: " + what + " skipped"); }
}  // namespace

// Hands out a plain reference without ownership: installing another host may destroy the earlier
// one, so fetch it at each use instead of storing it.
SpeechHost& SpeechHost::current() { return slot() ? *slot() : standIn(); }
void SpeechHost::install(std::shared_ptr<SpeechHost> host) { slot() = std::move(host); }

std::string SpeechHost::hardwareType() { return "Desktop"; }
std::string SpeechHost::osType() { return "OS_Unknown"; }

// The button callback is dropped uncalled, so a flow that waits for the choice doesn't continue
// under the fallback.
void SpeechHost::showButtonsModalDialog(const std::string& text, const std::vector<std::string>&,
                                        std::function<bool(int)>, int) {
  skipped("dialog \"" + text + "\"");
}
void SpeechHost::showScrollableTextFieldModalDialog(const std::string& title, const std::string&,
                                                    const std::vector<std::string>&, std::function<void(int)>) {
  skipped("dialog \"" + title + "\"");
}
void SpeechHost::commonErrorDialog(const std::string& code) { skipped("error dialog " + code); }
void SpeechHost::micPauseScene() { skipped("micPauseScene"); }
void SpeechHost::setMicEnable(bool) {}
void SpeechHost::reenterCurrentScene() { skipped("re-entering the scene"); }
void SpeechHost::gotoHome() { skipped("gotoHome"); }

}  // namespace lexoria
