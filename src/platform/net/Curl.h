#pragma once
// libcurl, opened on the first call of libcurl() instead of with the program: linked directly it
// pulls some thirty-five shared libraries (its protocols' and their own dependencies) into every
// start-up before the first frame. The functions are reached through the table; their types
// are those of curl's own header, so a call is checked as a direct one (without the header's
// option type-check macros, which would expand in the table's member calls too).
#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

#include <string>

namespace platform::net {

// Every libcurl function the program calls.
#define LEXORIA_CURL_FUNCTIONS(X) \
  X(curl_global_init)             \
  X(curl_version_info)            \
  X(curl_free)                    \
  X(curl_url)                     \
  X(curl_url_set)                 \
  X(curl_url_get)                 \
  X(curl_url_cleanup)             \
  X(curl_easy_init)               \
  X(curl_easy_setopt)             \
  X(curl_easy_getinfo)            \
  X(curl_easy_escape)             \
  X(curl_easy_pause)              \
  X(curl_easy_strerror)           \
  X(curl_easy_cleanup)            \
  X(curl_multi_init)              \
  X(curl_multi_add_handle)        \
  X(curl_multi_remove_handle)     \
  X(curl_multi_perform)           \
  X(curl_multi_poll)              \
  X(curl_multi_fdset)             \
  X(curl_multi_timeout)           \
  X(curl_multi_info_read)         \
  X(curl_multi_cleanup)           \
  X(curl_multi_setopt)            \
  X(curl_share_init)              \
  X(curl_share_setopt)            \
  X(curl_share_cleanup)           \
  X(curl_slist_append)            \
  X(curl_slist_free_all)          \
  X(curl_mime_init)               \
  X(curl_mime_addpart)            \
  X(curl_mime_name)               \
  X(curl_mime_data)               \
  X(curl_mime_filename)           \
  X(curl_mime_type)               \
  X(curl_mime_free)

struct CurlApi {
#define LEXORIA_CURL_POINTER(name) decltype(&::name) name = nullptr;
  LEXORIA_CURL_FUNCTIONS(LEXORIA_CURL_POINTER)
#undef LEXORIA_CURL_POINTER
};

// The library's functions, opened and globally initialised on the first call that succeeds (on
// any thread) and kept for the life of the process; null when the library or a function is
// missing, with the reason in *why (a later call tries again).
const CurlApi* libcurl(std::string* why = nullptr);

}  // namespace platform::net
