/*
 * Checks addresses and hands the accepted ones to a spawner, which by default launches the program
 * as a child process with the address as a single argument. Both openers apply the same check
 * first, and the recording one stores the address instead of launching anything. Pids of launched
 * children are kept in one process-wide list, which each new launch clears of those that have
 * ended.
 */
#include "platform/runtime/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/core/Trace.h"

extern char** environ;

namespace platform {

bool isBrowsableAddress(std::string_view url) {
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t rest;
  if (lower.rfind("https://", 0) == 0)
    rest = 8;
  else if (lower.rfind("http://", 0) == 0)
    rest = 7;
  else
    return false;
  if (rest >= url.size() || url[rest] == '/') return false;  // no host
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

namespace {

std::vector<pid_t>& children() {
  static std::vector<pid_t> pids;
  return pids;
}

// Without this, ended children would stay zombies. waitpid asks about each recorded pid alone, so
// children started elsewhere keep their status.
void reapEnded() {
  auto& pids = children();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t p) {
                              int status = 0;
                              return ::waitpid(p, &status, WNOHANG) != 0;  // ended, or not ours any more
                            }),
             pids.end());
}

}  // namespace

pid_t SystemBrowserOpener::spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  reapEnded();
  // The pointers borrow argv's strings, which outlive the spawn; the null entry marks the end of
  // the list.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  children().push_back(pid);
  return pid;
}

SystemBrowserOpener::SystemBrowserOpener(std::string program, Spawner spawner)
    : program_(std::move(program)), spawner_(spawner ? std::move(spawner) : Spawner(&SystemBrowserOpener::spawnDetached)) {}

bool SystemBrowserOpener::open(const std::string& url) {
  if (!isBrowsableAddress(url)) {
    trace("[Runtime] refused to open a non-web address in the browser");
    return false;
  }
  lastChild_ = spawner_({program_, url});
  if (lastChild_ < 0) {
    trace("[Runtime] cannot start " + program_);
    return false;
  }
  return true;
}

bool RecordingBrowserOpener::open(const std::string& url) {
  if (!isBrowsableAddress(url)) {
    refused.push_back(url);
    return false;
  }
  opened.push_back(url);
  return true;
}

}  // namespace platform
