/*
 * Builds the study queries: two with checked arguments and three that send only the member head.
 * The first two test the member, then the arguments, and only then build and send a document.
 */
#include "memberapi/components/StudyServices.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

namespace {
constexpr std::uint32_t kNoMember = LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND;
constexpr std::uint32_t kBadArgument = LXResult::RESULT_ERR_INVALID_PARAMETER;
}  // namespace

std::uint32_t clsIf_GetStudyHistory::sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month,
                                                 std::uint32_t kind) {
  if (noMember()) return refuse(kNoMember);
  if (course == 0 || year == 0 || kind == 0) return refuse(kBadArgument);
  RequestDocument doc(*vars_, HeadSet::Standard);
  doc.add("courseId", course).add("yearId", year);
  // The element is written in both cases: month 4 gives 4, month 0 an empty text.
  if (month == 0) doc.add("monthId", "");
  else doc.add("monthId", month);
  doc.add("lessonKindId", kind);
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_GetShortTermStudyHistory::sendRequest(std::uint32_t course, std::uint32_t year,
                                                          std::uint32_t month, std::uint32_t kind,
                                                          std::optional<std::string_view> screenId) {
  if (noMember()) return refuse(kNoMember);
  // The short-circuit order matters, since `screenId` may be read only once it is known to be
  // present. The kind is not tested, because 0 is allowed here.
  if (course == 0 || year == 0 || !screenId || screenId->empty()) return refuse(kBadArgument);
  RequestDocument doc(*vars_, HeadSet::Standard);
  // Month 0 is neither refused nor blanked, unlike in the study history request; it is added as a
  // number.
  doc.add("courseId", course).add("yearId", year).add("monthId", month);
  if (kind != 0) doc.add("lessonKindId", kind);
  doc.add("screenId", *screenId);
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_GetStudyRecord::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

std::uint32_t clsIf_GetStepClearPace::sendRequest() { return sendMemberHead(PATH, HeadSet::WithoutVersion); }

std::uint32_t clsIf_GetMasteryTraning::sendRequest() { return sendMemberHead(PATH, HeadSet::WithoutVersion); }

}  // namespace lexoria
