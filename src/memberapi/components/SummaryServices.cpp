/*
 * Sends three summary and notice queries that consist of the member head alone, and one post that
 * marks a message by type and id.
 */
#include "memberapi/components/SummaryServices.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

namespace {
constexpr std::uint32_t kNoMember = LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND;
}

std::uint32_t clsIf_GetSummaryInfo::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

std::uint32_t clsIf_GetShortTermSummaryInfo::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

std::uint32_t clsIf_GetNoticeInfo::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

std::uint32_t clsIf_PostMessage::sendRequest(std::uint32_t messageType, std::uint32_t messageId) {
  // The only guard here: type and id are not tested, so a 0 in either is sent too.
  if (noMember()) return refuse(kNoMember);
  RequestDocument doc(*vars_, HeadSet::Standard);
  doc.add("messageType", messageType).add("messageId", messageId);
  send(PATH, doc.toString());
  return 0;
}

}  // namespace lexoria
