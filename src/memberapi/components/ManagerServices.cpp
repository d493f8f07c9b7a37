// The manager's methods for the record services: one new request object per call.
#include "memberapi/LexoriaQvManager.h"
#include "memberapi/components/MemberSettingServices.h"
#include "memberapi/components/ResultPostServices.h"
#include "memberapi/components/StudyServices.h"
#include "memberapi/components/SummaryServices.h"
#include "memberapi/components/VersionServices.h"

namespace lexoria {

using u32 = std::uint32_t;

// Calls without arguments differ only in the request type given to start, which selects the
// service.
void LexoriaQvManager::getHomeVersion() { start<clsIf_GetHomeVersion>(); }
// Four numbers of the same type stand side by side, so a swapped course and year would compile
// unnoticed. Keep the order the same as in the request class.
void LexoriaQvManager::getUpdateCheck(u32 course, u32 year, u32 month, u32 lesson, std::optional<std::string_view> date) {
  start<clsIf_GetUpdateCheck>(course, year, month, lesson, date);
}
void LexoriaQvManager::getContentList(u32 course, u32 year, u32 month) { start<clsIf_GetContentList>(course, year, month); }
// The token is a view and owns no characters, so the caller's text must stay alive during the
// call.
void LexoriaQvManager::postPushToken(std::optional<std::string_view> deviceToken, u32 pushSendFlag) {
  start<clsIf_PostPushToken>(deviceToken, pushSendFlag);
}
// updateCachedSummary starts this request and waits for its answer as a SummaryResultEvent;
// getShortTermSummary below has its own event in the same way.
void LexoriaQvManager::getSummary() { start<clsIf_GetSummaryInfo>(); }
void LexoriaQvManager::getShortTermSummary() { start<clsIf_GetShortTermSummaryInfo>(); }
void LexoriaQvManager::getNoticeInfo() { start<clsIf_GetNoticeInfo>(); }
void LexoriaQvManager::postMessage(u32 messageType, u32 messageId) { start<clsIf_PostMessage>(messageType, messageId); }
void LexoriaQvManager::getStudyHistory(u32 course, u32 year, u32 month, u32 kind) {
  start<clsIf_GetStudyHistory>(course, year, month, kind);
}
// Takes the values of getStudyHistory plus a screen id, which may be absent.
void LexoriaQvManager::getShortTermStudyHistory(u32 course, u32 year, u32 month, u32 kind,
                                                std::optional<std::string_view> screenId) {
  start<clsIf_GetShortTermStudyHistory>(course, year, month, kind, screenId);
}
void LexoriaQvManager::getStudyRecord() { start<clsIf_GetStudyRecord>(); }
void LexoriaQvManager::getStepClearPace() { start<clsIf_GetStepClearPace>(); }
void LexoriaQvManager::getMasteryTraning() { start<clsIf_GetMasteryTraning>(); }
void LexoriaQvManager::getObjectLevelSetting() { start<clsIf_GetObjectLevelSetting>(); }
void LexoriaQvManager::getModeContents() { start<clsIf_GetModeContents>(); }
// The request refuses a levelId or modeId of 0. Without flags, it leaves out all the flag fields
// instead of sending zeros.
void LexoriaQvManager::postMemberConfig(u32 levelId, u32 modeId, const std::optional<ContentFlgs>& flags) {
  start<clsIf_PostMemberConfig>(levelId, modeId, flags);
}
// Both values must be nonzero, or the request is refused before anything is sent.
void LexoriaQvManager::postSelectLesson(u32 lessonKindId, u32 level) { start<clsIf_PostSelectLesson>(lessonKindId, level); }
void LexoriaQvManager::getLevelCheck() { start<clsIf_GetLevelCheck>(); }
// The record is a pointer and so can be null, while postShortTermLesson takes a reference and
// needs a record.
void LexoriaQvManager::postLesson(u32 course, u32 year, u32 month, u32 kind, const LessonInfo* record) {
  start<clsIf_PostLesson>(course, year, month, kind, record);
}
void LexoriaQvManager::postShortTermLesson(u32 course, u32 year, u32 month, u32 kind, const LessonInfo& record) {
  start<clsIf_PostShortTermLesson>(course, year, month, kind, record);
}
// Like postLesson, this takes its record by pointer, but it has no kind.
void LexoriaQvManager::postChecktest(u32 course, u32 year, u32 month, const CheckTest* record) {
  start<clsIf_PostChecktest>(course, year, month, record);
}
void LexoriaQvManager::postErrorInfo(const ErrorInfo& report) { start<clsIf_PostErrorInfo>(report); }

}  // namespace lexoria
