// The facade's record services: one method per service, each ending in one callback.
#include "memberapi/LXQVServerAPIClient.h"

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/client/ServiceFrame.h"
#include "memberapi/events/HomeVersionResultEvent.h"
#include "memberapi/events/MemberSettingResultEvents.h"
#include "memberapi/events/NoticeInfoResultEvent.h"
#include "memberapi/events/OneTimeKeyResultEvent.h"
#include "memberapi/events/PostShortTermLessonResultEvent.h"
#include "memberapi/events/StepClearPaceResultEvent.h"
#include "memberapi/events/StudyHistoryResultEvent.h"
#include "memberapi/events/StudyRecordResultEvent.h"

namespace lexoria {

using namespace clientreply;

// ---- standard-style services ----------------------------------------------------------------

void LXQVServerAPIClient::getHomeVersion(ValueCallback<HomeVersion> callback) {
  // Only the unused base class is offline; it answers without a connection rather than never.
  if (isOffline()) return callback(false, RESULTCODE_NETWORK_ERROR, nullptr);
  // The extractor copies the payload out of the event into an object of its own, so what the
  // callback receives does not depend on the event's lifetime.
  executeAPIWithStandardStyleOneResult<HomeVersionResultEvent, HomeVersion>(
      [this] { manager->getHomeVersion(); }, HomeVersionResultEvent::HOME,
      [](HomeVersionResultEvent& r) { return std::make_shared<HomeVersion>(r.home); }, std::move(callback), false);
}

void LXQVServerAPIClient::getObjectLevelSetting(ValueCallback<ObjectLevelSetting> callback) {
  executeAPIWithStandardStyleOneResult<ObjectLevelSettingResultEvent, ObjectLevelSetting>(
      [this] { manager->getObjectLevelSetting(); }, ObjectLevelSettingResultEvent::OBJECT_LEVEL,
      [](ObjectLevelSettingResultEvent& r) { return std::make_shared<ObjectLevelSetting>(r.objectLevelSetting); },
      std::move(callback), false);
}

void LXQVServerAPIClient::getStepClearPace(ValueCallback<StepClearPace> callback) {
  // Same pattern as getObjectLevelSetting(): one lambda sends, the event type names the awaited
  // reply, and the extractor turns that reply into the callback's value.
  executeAPIWithStandardStyleOneResult<StepClearPaceResultEvent, StepClearPace>(
      [this] { manager->getStepClearPace(); }, StepClearPaceResultEvent::STEP_CLEAR_PACE,
      [](StepClearPaceResultEvent& r) { return std::make_shared<StepClearPace>(r.stepClearPace); },
      std::move(callback), false);
}

void LXQVServerAPIClient::getLevelCheck(ValueCallback<LevelCheck> callback) {
  executeAPIWithStandardStyleOneResult<LevelCheckResultEvent, LevelCheck>(
      [this] { manager->getLevelCheck(); }, LevelCheckResultEvent::LEVEL_CHECK,
      [](LevelCheckResultEvent& r) { return std::make_shared<LevelCheck>(r.levelCheck); }, std::move(callback),
      false);
}

void LXQVServerAPIClient::getStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                          std::uint32_t lessonKind, ValueCallback<StudyHistory> callback) {
  // The query numbers are captured by value, so the send lambda stays valid however late it runs.
  // Unlike its neighbours, the extractor passes on the pointer that the event supplies and makes
  // no copy here.
  executeAPIWithStandardStyleOneResult<StudyHistoryResultEvent, StudyHistory>(
      [=, this] { manager->getStudyHistory(courseId, year, month, lessonKind); },
      StudyHistoryResultEvent::STUDY_HISTORY, [](StudyHistoryResultEvent& r) { return r.studyHistoryList(); },
      std::move(callback), false);
}

void LXQVServerAPIClient::getMasteryTraning(ValueCallback<Advice> callback) {
  executeAPIWithStandardStyleOneResult<MasteryTraningResultEvent, Advice>(
      [this] { manager->getMasteryTraning(); }, MasteryTraningResultEvent::MASTERY_TRANING,
      [](MasteryTraningResultEvent& r) { return std::make_shared<Advice>(r.advice); }, std::move(callback), false);
}

void LXQVServerAPIClient::getLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                        ValueCallback<std::vector<ContentInfo>> callback) {
  // An empty list in the reply becomes an empty vector, not a null pointer, so callers can tell
  // "no lessons" from "no value".
  executeAPIWithStandardStyleOneResult<ContentInfoListResultEvent, std::vector<ContentInfo>>(
      [=, this] { manager->getContentList(courseId, year, month); }, ContentInfoListResultEvent::CONTENTINFO,
      [](ContentInfoListResultEvent& r) { return std::make_shared<std::vector<ContentInfo>>(r.contentInfo); },
      std::move(callback), false);
}

// ---- services with their own reply handling ------------------------------------------------

void LXQVServerAPIClient::postLessionList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                          std::uint32_t lessonKind, std::shared_ptr<const LessonInfo> record,
                                          MessageCallback callback) {
  // The rules object carries this service's departures from the default reply handling; fields
  // left untouched keep their defaults.
  Rules rules;
  rules.clearOnRenewalFailure = true;
  // The lambda shares ownership of the record, which keeps the raw pointer from get() valid during
  // the send even if the caller has let go of its own. A null record is passed on as null. The
  // failure handler ignores the kind of failure, so the message goes to the caller in every case,
  // unlike in postSelectLesson().
  service<LexoriaResultEvent>(
      [=, this] { manager->postLesson(courseId, year, month, lessonKind, record.get()); }, LexoriaResultEvent::RESULT,
      rules, [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text&) { callback(false, code, message); },
      false);
}

void LXQVServerAPIClient::postCheckTest(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                        std::shared_ptr<const CheckTest> record, MessageCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  // This is the one difference in rules from postLessionList(). 202 is the code that
  // getOneTimeKey() and sendPushSettings() compare with RESULTCODE_MISSMATCH_API_VERSION.
  rules.loginOn202 = false;
  service<LexoriaResultEvent>(
      [=, this] { manager->postChecktest(courseId, year, month, record.get()); }, LexoriaResultEvent::RESULT, rules,
      [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text&) { callback(false, code, message); },
      false);
}

void LXQVServerAPIClient::postErrorReport(const ErrorInfo& report, MessageCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  rules.loginOn202 = false;
  // The caller's report may be gone by the time the lambda runs, so it is copied once; copies of
  // the lambda then share that copy.
  auto copy = std::make_shared<const ErrorInfo>(report);
  // RESULT is also the event type of the lesson, check-test, lesson-selection and push-token
  // posts, so the type alone does not say which of them a reply answers.
  service<LexoriaResultEvent>(
      [=, this] { manager->postErrorInfo(*copy); }, LexoriaResultEvent::RESULT, rules,
      [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text&) {
        // For a failure of kind Result the caller gets the bare code; the message is passed on for
        // the other kinds.
        callback(false, code, kind == Failure::Result ? std::nullopt : message);
      },
      false);
}

void LXQVServerAPIClient::getUpdateCheck(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                         std::uint32_t lesson, const Text& date, UpdateCheckCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  rules.loginOn202 = false;
  // Capturing the date by value copies the text behind the reference, and view() is taken inside
  // the lambda, so the view points into the lambda's own copy and not into the caller's string.
  service<UpdateCheckResultEvent>(
      [=, this] { manager->getUpdateCheck(courseId, year, month, lesson, view(date)); }, UpdateCheckResultEvent::FLAG,
      rules, [=](UpdateCheckResultEvent& r) { callback(true, RESULTCODE_SUCCESS, r.flag, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text&) {
        // The flag is 0 on failure, which a real reply might also carry, so callers must test the
        // success argument before reading it. The message follows the same rule as in
        // postErrorReport().
        callback(false, code, 0, kind == Failure::Result ? std::nullopt : message);
      },
      false);
}

void LXQVServerAPIClient::getOneTimeKey(OneTimeKeyCallback callback) {
  // No renewal: every answer but 202 is reported with its own code.
  executeAPI([this] { manager->getOneTimeKey(); },
             {
                 {OneTimeKeyResultEvent::ONETIMEKEY,
                  [=, this](platform::Event& e) {
                    // The code is read from the base event before the cast, so it is available
                    // even if the event turns out to be of another type.
                    const std::uint32_t code = resultCodeOf(e);
                    // This branch leaves through returnToLogin() and does not invoke the callback
                    // itself.
                    if (code == RESULTCODE_MISSMATCH_API_VERSION) return returnToLogin();
                    auto* reply = dynamic_cast<OneTimeKeyResultEvent*>(&e);
                    // Success is decided by the presence of a key, not by the code: a reply with a
                    // key is reported as true whatever other code it carries, and one with an
                    // empty key as false even if the code is RESULTCODE_SUCCESS. A failed cast
                    // gives null and counts as having no key.
                    if (reply && !reply->onetimekey().empty()) {
                      callback(true, reply->onetimekey(), code, std::nullopt);
                    } else {
                      callback(false, std::nullopt, code, std::nullopt);
                    }
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    // Errors of this kind bring a message, whereas a reply without a key is
                    // reported by its code alone.
                    auto [code, message] = errorOf(e);
                    callback(false, std::nullopt, code, message);
                  }},
             });
}

void LXQVServerAPIClient::sendPushSettings(const Text& pushToken, std::uint32_t sendFlag, MessageCallback callback,
                                           std::function<void()> onApiMismatch) {
  // For these users nothing is sent and success is reported at once, so the callback runs before
  // this method returns; callers must have their state ready before calling.
  if (LXQVApiUtils::isKembri()) return callback(true, RESULTCODE_SUCCESS, std::nullopt);
  // The homes treat every server answer but 202 as done: no renewal, and the code is passed on.
  executeAPI([this, pushToken, sendFlag] { manager->postPushToken(view(pushToken), sendFlag); },
             {
                 {LexoriaResultEvent::RESULT,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    if (code == RESULTCODE_MISSMATCH_API_VERSION) {
                      // The hook may be empty, hence the test. It runs before returnToLogin(), so
                      // the caller can tidy up while its screen has not yet been told to go. The
                      // callback is not invoked in this branch.
                      if (onApiMismatch) onApiMismatch();
                      return returnToLogin();
                    }
                    // True here means that the server answered, not that it accepted: a caller
                    // that needs to know must compare the code with RESULTCODE_SUCCESS.
                    callback(true, code, std::nullopt);
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    callback(false, code, message);
                  }},
             });
}

void LXQVServerAPIClient::postObjectConfig(std::uint32_t targetLevelId, std::uint32_t modeId,
                                           const std::optional<ContentFlgs>& flags, ErrorCodeCallback callback) {
  // Runs with the default rules. The optional flags are captured by value, so an absent set stays
  // absent when the request is sent.
  service<PostMemberConfigResultEvent>(
      [=, this] { manager->postMemberConfig(targetLevelId, modeId, flags); }, PostMemberConfigResultEvent::MEMBER_CONFIG,
      Rules{}, [=](PostMemberConfigResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text& errorCode) {
        // The server's own error code is passed on for kind Result and withheld for other kinds,
        // while the message goes through in both cases.
        callback(false, code, message, kind == Failure::Result ? errorCode : std::nullopt);
      },
      false);
}

void LXQVServerAPIClient::getStudyRecord(std::uint32_t modeId, RecordCallback<StudyRecord> callback) {
  Rules rules;
  // The mode is not sent with the request; it serves here to pick the kind of renewal.
  rules.renewal = renewalForMode(modeId);
  service<StudyRecordResultEvent>(
      [this] { manager->getStudyRecord(); }, StudyRecordResultEvent::STUDY_RECORD, rules,
      [=](StudyRecordResultEvent& r) {
        // The record is copied out of the event before it is handed over, so the caller may keep
        // it.
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt, std::make_shared<StudyRecord>(r.studyRecode));
      },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        // The error code is passed on for every kind of failure, unlike in postObjectConfig(), and
        // the record is null.
        callback(false, code, message, errorCode, nullptr);
      },
      false);
}

// Sets the same rule as postLessionList(), and leaves loginOn202 at its default where
// postCheckTest() turns it off.
void LXQVServerAPIClient::postSelectLesson(std::uint32_t lessonKind, std::uint32_t level, MessageCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  service<LexoriaResultEvent>(
      [=, this] { manager->postSelectLesson(lessonKind, level); }, LexoriaResultEvent::RESULT, rules,
      [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text&) {
        // A Result failure reaches the caller without its message, so any text shown for it has to
        // be chosen from the code.
        callback(false, code, kind == Failure::Result ? std::nullopt : message);
      },
      false);
}

void LXQVServerAPIClient::getModeContents(RecordCallback<ModeContents> callback) {
  service<ModeContentsResultEvent>(
      [this] { manager->getModeContents(); }, ModeContentsResultEvent::MODE_CONTENTS, Rules{},
      [=](ModeContentsResultEvent& r) {
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt, std::make_shared<ModeContents>(r.modeContents));
      },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text& errorCode) {
        // Same filter as in postObjectConfig(): an error code accompanies Result failures, and the
        // contents pointer is null on failure.
        callback(false, code, message, kind == Failure::Result ? errorCode : std::nullopt, nullptr);
      },
      false);
}

void LXQVServerAPIClient::postMessage(std::uint32_t messageType, std::uint32_t messageId, std::uint32_t modeId,
                                      ErrorCodeCallback callback) {
  Rules rules;
  // As in getStudyRecord(), the mode steers the renewal; the request itself carries the message
  // type and id.
  rules.renewal = renewalForMode(modeId);
  service<MessageResultEvent>(
      [=, this] { manager->postMessage(messageType, messageId); }, MessageResultEvent::MESSAGE, rules,
      [=](MessageResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode);
      },
      false);
}

void LXQVServerAPIClient::postShortTermLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                                  std::uint32_t lessonKind, const LessonInfo& record,
                                                  ErrorCodeCallback callback) {
  Rules rules;
  // The renewal is fixed here because the service takes no mode to derive it from.
  rules.renewal = Renewal::ShortTerm;
  // A shared copy, for the same reason as in postErrorReport(): the lambda must not depend on the
  // caller's record.
  auto copy = std::make_shared<const LessonInfo>(record);
  service<PostShortTermLessonResultEvent>(
      [=, this] { manager->postShortTermLesson(courseId, year, month, lessonKind, *copy); },
      PostShortTermLessonResultEvent::SHORTTERM_LESSON, rules,
      [=](PostShortTermLessonResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode);
      },
      false);
}

void LXQVServerAPIClient::getShortTermStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                                   std::uint32_t lessonKind, const std::string& screenId,
                                                   RecordCallback<ShortTermStudyHistory> callback) {
  // The one service here that sets clearOnResult, next to the fixed short-term renewal and
  // clearOnRenewalFailure.
  Rules rules;
  rules.renewal = Renewal::ShortTerm;
  rules.clearOnRenewalFailure = true;
  rules.clearOnResult = true;
  // The screen id is copied into the lambda, and the manager receives a view of that copy, so the
  // caller's string need not outlive this call.
  service<ShortTermStudyHistoryResultEvent>(
      [=, this] { manager->getShortTermStudyHistory(courseId, year, month, lessonKind, screenId); },
      ShortTermStudyHistoryResultEvent::SHORT_TERM_STUDY_HISTORY, rules,
      [=](ShortTermStudyHistoryResultEvent& r) {
        // Hands on the pointer that the event supplies, without a copy, as getStudyHistory() does.
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt, r.shortTermStudyHistoryList());
      },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode, nullptr);
      },
      false);
}

void LXQVServerAPIClient::getNoticeInfo(std::uint32_t modeId, RecordCallback<std::vector<Notice>> callback) {
  Rules rules;
  rules.renewal = renewalForMode(modeId);
  service<NoticeInfoResultEvent>(
      [this] { manager->getNoticeInfo(); }, NoticeInfoResultEvent::NOTICE_HISTORY, rules,
      [=](NoticeInfoResultEvent& r) {
        // A reply without notices gives true and an empty vector; the null pointer is kept for
        // failures.
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt,
                 std::make_shared<std::vector<Notice>>(r.noticeList));
      },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode, nullptr);
      },
      false);
}

}  // namespace lexoria
