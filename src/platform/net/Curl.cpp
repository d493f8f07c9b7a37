#include "platform/net/Curl.h"

#include "platform/core/SharedLibrary.h"

namespace platform::net {

namespace {

// The soname of the OpenSSL build of libcurl 7 and 8 (the TLS context callback hands OpenSSL
// contexts), the one the headers describe.
constexpr const char* kLibcurl = "libcurl.so.4";

std::string take(void* library, CurlApi& api) {
#define LEXORIA_CURL_TAKE(name) LEXORIA_TAKE_FUNCTION(kLibcurl, name)
  LEXORIA_CURL_FUNCTIONS(LEXORIA_CURL_TAKE)
#undef LEXORIA_CURL_TAKE
  if (api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return "curl_global_init failed";
  return {};
}

}  // namespace

const CurlApi* libcurl(std::string* why) {
  static LazyLibrary<CurlApi> lib(kLibcurl, take);
  return lib.get(why);
}

}  // namespace platform::net
