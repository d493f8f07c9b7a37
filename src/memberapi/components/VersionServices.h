#pragma once
// "home/get_version", "contents/get_update_check", "lesson/get" and "push/post".
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/HomeVersionResultEvent.h"

namespace lexoria {

// Sent before login too: no guard.
class clsIf_GetHomeVersion : public clsIf_Service<HomeVersionResultEvent> {
  using Base = clsIf_Service<HomeVersionResultEvent>;
public:
  static constexpr const char* PATH = "home/get_version";
  LEXORIA_REQUEST_CTOR(clsIf_GetHomeVersion)
  std::uint32_t sendRequest();
};

class clsIf_GetUpdateCheck : public clsIf_Service<UpdateCheckResultEvent> {
  using Base = clsIf_Service<UpdateCheckResultEvent>;
public:
  static constexpr const char* PATH = "contents/get_update_check";
  LEXORIA_REQUEST_CTOR(clsIf_GetUpdateCheck)
  // 102 without a member, then 200 without a date text; an empty date is sent.
  std::uint32_t sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t lesson,
                            std::optional<std::string_view> date);
};

class clsIf_GetContentList : public clsIf_Service<ContentInfoListResultEvent> {
  using Base = clsIf_Service<ContentInfoListResultEvent>;
public:
  static constexpr const char* PATH = "lesson/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetContentList)
  std::uint32_t sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month);
};

// Replies and refusals are the generic "result".
class clsIf_PostPushToken : public clsIf_Service<LexoriaResultEvent> {
  using Base = clsIf_Service<LexoriaResultEvent>;
public:
  static constexpr const char* PATH = "push/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostPushToken)
  // `deviceToken` is left out when missing or empty.
  std::uint32_t sendRequest(std::optional<std::string_view> deviceToken, std::uint32_t pushSendFlag);
};

}  // namespace lexoria
