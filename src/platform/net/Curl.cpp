#include "platform/net/Curl.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "platform/core/Trace.h"

namespace platform::net {

namespace {

// The soname of the OpenSSL build of libcurl 7 and 8 (the TLS context callback hands OpenSSL
// contexts), the one the headers describe.
constexpr const char* kLibcurl = "libcurl.so.4";

struct Loaded {
  CurlApi api;
  bool ok = false;
  std::string why;
};

Loaded load() {
  Loaded l;
  // Never closed: its functions and its global state stay in use.
  void* lib = dlopen(kLibcurl, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    l.why = std::string("cannot open ") + kLibcurl + ": " + (e ? e : "unknown error");
    trace("libcurl: " + l.why);
    return l;
  }
  l.ok = true;
#define LEXORIA_CURL_TAKE(name)                                             \
  if (l.ok) {                                                               \
    l.api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));    \
    if (!l.api.name) {                                                      \
      l.ok = false;                                                         \
      l.why = std::string(kLibcurl) + " has no " #name;                     \
    }                                                                       \
  }
  LEXORIA_CURL_FUNCTIONS(LEXORIA_CURL_TAKE)
#undef LEXORIA_CURL_TAKE
  if (l.ok && l.api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.ok = false;
    l.why = "curl_global_init failed";
  }
  if (!l.ok) trace("libcurl: " + l.why);
  return l;
}

}  // namespace

const CurlApi* libcurl(std::string* why) {
  static std::atomic<const CurlApi*> ready{nullptr};
  if (const CurlApi* api = ready.load(std::memory_order_acquire)) return api;
  static std::mutex m;
  static Loaded loaded;
  std::lock_guard<std::mutex> lock(m);
  // A failure may pass (a process out of descriptors): the next call tries again.
  if (!loaded.ok) loaded = load();
  if (!loaded.ok) {
    if (why) *why = loaded.why;
    return nullptr;
  }
  ready.store(&loaded.api, std::memory_order_release);
  return &loaded.api;
}

}  // namespace platform::net
