/*
 * Builds and sends the requests that read or change a member's settings. The reading ones send
 * just the member head, while the posting ones check for a member, then their arguments, and only
 * then build a document and send it. A return of 0 means the request was sent, not that the server
 * has answered.
 */
#include "memberapi/components/MemberSettingServices.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

namespace {
constexpr std::uint32_t kNoMember = LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND;
constexpr std::uint32_t kBadArgument = LXResult::RESULT_ERR_INVALID_PARAMETER;
}  // namespace

std::uint32_t clsIf_GetObjectLevelSetting::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

std::uint32_t clsIf_GetModeContents::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

std::uint32_t clsIf_PostMemberConfig::sendRequest(std::uint32_t levelId, std::uint32_t modeId,
                                                  const std::optional<ContentFlgs>& flags) {
  // The member is checked first, so a call with no member and a zero levelId is refused with
  // kNoMember.
  if (noMember()) return refuse(kNoMember);
  if (levelId == 0 || modeId == 0) return refuse(kBadArgument);
  RequestDocument doc(*vars_, HeadSet::Standard);
  doc.add("objectLevelId", levelId).add("modeId", modeId);
  // Absent flags add no fields at all, which differs from sending each of them as 0.
  if (flags) {
    doc.add("listeningFlg", flags->listeningFlg)
        .add("readingFlg", flags->readingFlg)
        .add("writingFlg", flags->writingFlg)
        .add("vocabularyFlg", flags->vocabularyFlg)
        .add("grammerFlg", flags->grammerFlg)
        .add("speakingEikenFlg", flags->speakingEikenFlg)
        .add("speakingPlixFlg", flags->speakingPlixFlg);
  }
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_PostSelectLesson::sendRequest(std::uint32_t lessonKindId, std::uint32_t level) {
  if (noMember()) return refuse(kNoMember);
  if (lessonKindId == 0 || level == 0) return refuse(kBadArgument);
  RequestDocument doc(*vars_, HeadSet::Standard);
  doc.add("lessonKindId", lessonKindId).add("selectLevel", level);
  send(PATH, doc.toString());
  return 0;
}

// Uses the head without the version, unlike the other requests here.
std::uint32_t clsIf_GetLevelCheck::sendRequest() { return sendMemberHead(PATH, HeadSet::WithoutVersion); }

}  // namespace lexoria
