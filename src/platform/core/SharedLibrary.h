#pragma once
// Shared libraries opened on first use instead of with the program: libraries that only some
// features call (downloads, archives, the local recognizer) would otherwise be mapped and
// relocated, with their own dependencies, before every start-up's first frame. The program
// reaches each through a table of the functions it calls, typed by the library's own header.
#include <atomic>
#include <mutex>
#include <string>

namespace platform {

// Opens `soname` for good (never closed: its functions and state stay in use); null with the
// reason in *why.
void* openSharedLibrary(const char* soname, std::string* why);
// The address of `name` in an opened library or its dependencies; null when it has none.
void* sharedLibrarySymbol(void* library, const char* name);

// The table `Api` of one library, filled by `take` on the first get() that succeeds (on any
// thread) and kept for the life of the process. `take` returns an empty text, or why the
// library cannot serve. A failure is tried again on the next call: a process that was out of
// descriptors may not be any more.
template <class Api>
class LazyLibrary {
public:
  using Take = std::string (*)(void* library, Api& api);
  LazyLibrary(const char* soname, Take take) : soname_(soname), take_(take) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  const char* soname() const { return soname_; }

  // The table; null when the library or one of its functions is missing, the reason in *why.
  const Api* get(std::string* why = nullptr) {
    if (const Api* api = ready_.load(std::memory_order_acquire)) return api;
    std::lock_guard<std::mutex> lock(m_);
    if (const Api* api = ready_.load(std::memory_order_relaxed)) return api;
    std::string reason;
    if (!library_) library_ = openSharedLibrary(soname_, &reason);
    if (library_) {
      Api api{};
      reason = take_(library_, api);
      if (reason.empty()) {
        api_ = api;
        ready_.store(&api_, std::memory_order_release);
        return &api_;
      }
    }
    fail(reason);
    if (why) *why = reason;
    return nullptr;
  }

private:
  void fail(const std::string& reason) const;

  const char* soname_;
  Take take_;
  std::mutex m_;
  void* library_ = nullptr;
  Api api_{};
  std::atomic<const Api*> ready_{nullptr};
};

// Traced, so that a feature that does nothing shows why.
void traceLibraryFailure(const std::string& reason);

template <class Api>
void LazyLibrary<Api>::fail(const std::string& reason) const {
  traceLibraryFailure(reason);
}

}  // namespace platform

// In a LazyLibrary's take function (parameters `library` and `api`): the library's function
// `name`, with the type its header declares; returns the reason from the take function when the
// library has no such function.
#define LEXORIA_TAKE_FUNCTION(soname, name)                                                        \
  if (!(api.name = reinterpret_cast<decltype(&::name)>(::platform::sharedLibrarySymbol(library, #name)))) \
    return std::string(soname) + " has no " #name;
