/*
 * Asks for the home version, content updates and the content list, and registers the push
 * settings. Apart from the home version, each request is refused without a member.
 */
#include "memberapi/components/VersionServices.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

// With no guard there is nothing to refuse, so this returns 0 whenever it returns.
std::uint32_t clsIf_GetHomeVersion::sendRequest() {
  RequestDocument doc(*vars_, HeadSet::WithoutVersion);
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_GetUpdateCheck::sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month,
                                                std::uint32_t lesson, std::optional<std::string_view> date) {
  if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  // Only an absent date is refused. The four ids are not tested, so zeros are sent as given.
  if (!date) return refuse(LXResult::RESULT_ERR_INVALID_PARAMETER);
  RequestDocument doc(*vars_, HeadSet::WithoutVersion);
  doc.add("courseId", course).add("year", year).add("monthId", month).add("lessonId", lesson).add("date", *date);
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_GetContentList::sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month) {
  if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc(*vars_, HeadSet::WithoutVersion);
  doc.add("courseId", course).add("year", year).add("monthId", month);
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_PostPushToken::sendRequest(std::optional<std::string_view> deviceToken, std::uint32_t pushSendFlag) {
  if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc(*vars_, HeadSet::Standard);
  // Without a token the request still goes out, so the push flag can be sent on its own.
  if (deviceToken && !deviceToken->empty()) doc.add("deviceToken", *deviceToken);
  doc.add("pushSendFlag", pushSendFlag);
  send(PATH, doc.toString());
  return 0;
}

}  // namespace lexoria
