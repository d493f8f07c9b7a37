/*
 * Declares five request classes, each tying one server path to the event type in which its reply
 * comes back. Callers get the server's answer through that event on the manager; the number
 * returned by sendRequest is not the server's result. Three of the requests take no arguments,
 * while the two posts take ids that are tested for 0.
 */
#pragma once
// "object_level_setting/get", "mode_contents/get", "member_configuration_send/post",
// "select_lesson/post" and "level_check/get".
#include <cstdint>
#include <optional>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/MemberSettingResultEvents.h"

namespace lexoria {

class clsIf_GetObjectLevelSetting : public clsIf_Service<ObjectLevelSettingResultEvent> {
  using Base = clsIf_Service<ObjectLevelSettingResultEvent>;
public:
  static constexpr const char* PATH = "object_level_setting/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetObjectLevelSetting)
  std::uint32_t sendRequest();
};

class clsIf_GetModeContents : public clsIf_Service<ModeContentsResultEvent> {
  using Base = clsIf_Service<ModeContentsResultEvent>;
public:
  static constexpr const char* PATH = "mode_contents/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetModeContents)
  std::uint32_t sendRequest();
};

class clsIf_PostMemberConfig : public clsIf_Service<PostMemberConfigResultEvent> {
  using Base = clsIf_Service<PostMemberConfigResultEvent>;
public:
  // clsIf_Base passes the path of a sent request to isResultPost, which decides how strictly the
  // reply is tested and whether a retry is barred, so editing a path can change more than the
  // address.
  static constexpr const char* PATH = "member_configuration_send/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostMemberConfig)
  // 200 when the level id or mode id is 0; without flags the seven flag elements are left out.
  std::uint32_t sendRequest(std::uint32_t levelId, std::uint32_t modeId, const std::optional<ContentFlgs>& flags);
};

// Has no event type of its own, so a listener must tell its outcome from other generic results by
// the request number, not by the type.
class clsIf_PostSelectLesson : public clsIf_Service<LexoriaResultEvent> {
  using Base = clsIf_Service<LexoriaResultEvent>;
public:
  static constexpr const char* PATH = "select_lesson/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostSelectLesson)
  // 200 when the kind or level is 0.
  std::uint32_t sendRequest(std::uint32_t lessonKindId, std::uint32_t level);
};

class clsIf_GetLevelCheck : public clsIf_Service<LevelCheckResultEvent> {
  using Base = clsIf_Service<LevelCheckResultEvent>;
public:
  static constexpr const char* PATH = "level_check/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetLevelCheck)
  std::uint32_t sendRequest();
};

}  // namespace lexoria
