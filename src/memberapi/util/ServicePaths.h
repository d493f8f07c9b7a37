#pragma once
// The 29 service paths of the member server. Stub folders are read only under these names.
#include <array>
#include <string_view>

namespace lexoria {

inline constexpr std::array<std::string_view, 29> kServicePaths = {
    "account/login",
    "account/logout",
    "summary/get",
    "session/update",
    "session/get_key",
    "lesson/get",
    "lesson/post",
    "checktest/post",
    "error_information/post",
    "contents/get_update_check",
    "home/get_version",
    "session/update_halven_browser",
    "account/login_halven_browser",
    "one_time_key/get",
    "push/post",
    "object_level_setting/get",
    "step_clear_pace/get",
    "level_check/get",
    "member_configuration_send/post",
    "study_history/get",
    "mastery_traning/get",
    "study_record/detail",
    "select_lesson/post",
    "mode_contents/get",
    "message_read/post",
    "short_term_summary/get",
    "short_term_lesson/post",
    "short_term_doors/get",
    "notice_list/get",
};

inline bool isServicePath(std::string_view path) {
  for (std::string_view p : kServicePaths)
    if (p == path) return true;
  return false;
}

// Posts of results: a failure after the body went out must not be retried, or the server could
// record the same result twice.
inline bool isResultPost(std::string_view path) {
  return path == "lesson/post" || path == "checktest/post" || path == "short_term_lesson/post";
}

}  // namespace lexoria
