/*
 * Sends a lesson's record through one of two server calls, chosen by the course mode, and reduces
 * each reply to one Outcome. The target comes from the cached contract or from the scene's
 * parameters, and postRegular() and postByMode() both end in post(). When a post fails without an
 * error code from the server, the record is offered to the outbox first, then the dialog opens
 * with a note if it was kept, and the caller's callback runs last.
 */
#include "scenes/result/LessonRecordPost.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "platform/core/Trace.h"
#include "scenes/result/ResultOutbox.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/MemberErrorRouting.h"
#include "shell/SceneNames.h"

namespace lexoria {

using platform::Value;

// Fractions are cut off. "12" gives 12, while "12a", "-1" and 4294967296 give 0, so a caller can't
// tell an unreadable value from a real 0.
std::uint32_t LessonRecordPost::unsignedOf(const Value& v) {
  double n = 0;
  if (v.isNumber()) {
    n = v.toNumber();
  } else if (v.isString()) {
    const std::string& s = v.asString();
    char* end = nullptr;
    n = std::strtod(s.c_str(), &end);
    // The text must be used up to its end, which refuses trailing characters. Empty text needs its
    // own test, because there the end pointer equals the start and would pass.
    if (s.empty() || end != s.c_str() + s.size()) n = 0;
  }
  // The range is tested before the cast, since converting a double outside the target type's range
  // is undefined in C++.
  if (!std::isfinite(n) || n < 0 || n > 4294967295.0) return 0;
  return static_cast<std::uint32_t>(n);
}

// Without a cached summary all three numbers stay 0; a contract without a year gives year 0 alone.
LessonRecordPost::Target LessonRecordPost::contractTarget() {
  Target t;
  auto& api = LXQVServerAPIClient::getInstance();
  if (auto summary = api.summary()) {
    LXQVContractUtil contract(summary->contract, api.unique_id());
    t.course = contract.getCourseId();
    t.year = contract.getYear() ? contract.getYear()->year : 0;
    t.month = contract.getMonthId();
  }
  return t;
}

LessonRecordPost::Target LessonRecordPost::shortTermTarget(const Value& p) {
  return {unsignedOf(p["courseId"]), unsignedOf(p["year"]), unsignedOf(p["monthId"])};
}

// In mode 1 with kind 10, level 3 and stage 5, the result is course 3, month 5 and the contract's
// year. postRegular() and postByMode() don't apply this staged rule, so a caller that needs it
// passes this target to post() itself.
LessonRecordPost::Target LessonRecordPost::targetFor(std::uint32_t mode, const Value& p, const Target& contract) {
  Target t = mode == 2 ? shortTermTarget(p) : contract;
  const std::uint32_t kind = unsignedOf(p["lessonKind"]);
  if (kind == 10 || kind == 11) {
    t.course = unsignedOf(p["selectLevel"]);
    t.month = unsignedOf(p["selectedStage"]);
  }
  return t;
}

namespace {

// A result whose post may succeed later goes to the member's outbox; true when it is kept there.
bool keptForLater(std::uint32_t mode, const LessonRecordPost::Target& t, std::uint32_t kind,
                  const LessonInfo& record, std::uint32_t code) {
  if (!ResultOutbox::worthKeeping(code)) return false;
  const std::string member = LXQVServerAPIClient::getInstance().unique_id();
  ResultOutbox::Entry e;
  e.mode = mode;
  e.course = t.course;
  e.year = t.year;
  e.month = t.month;
  e.kind = kind;
  e.record = record;
  return ResultOutbox::keep(member, std::move(e)).ok();
}

}  // namespace

// Any mode other than 1 takes the short-term call, so an unknown mode must be stopped before it
// gets here.
void LessonRecordPost::post(std::uint32_t mode, const Target& t, std::uint32_t kind, const LessonInfo& record,
                            Done done) {
  ResultOutbox::install();
  auto& api = LXQVServerAPIClient::getInstance();
  auto finish = [done = std::move(done)](Outcome o) {
    if (done) done(o);
  };
  // The reply handlers may run after the caller's record is gone, so they share this copy, which
  // is also what goes into the outbox.
  auto kept = std::make_shared<const LessonInfo>(record);
  if (mode == 1) {
    api.postLessionList(t.course, t.year, t.month, kind, kept,
                        [finish, t, kind, kept](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&) {
                          if (!ok) {
                            // The note has to be in scope while the dialog is opened, so it is
                            // declared first. Its text is empty when nothing was kept.
                            MemberErrorRouting::ScopedNote note(
                                keptForLater(1, t, kind, *kept, code) ? MemberErrorRouting::RESULT_KEPT_NOTE : "");
                            LXQVApiUtils::showErrorModalDialog(code, std::nullopt, std::string(SceneNames::APP_TOP));
                          }
                          finish(ok ? Outcome::Posted : Outcome::Failed);
                        });
    return;
  }
  api.postShortTermLessonList(
      t.course, t.year, t.month, kind, record,
      [finish, t, kind, kept](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                              const LXQVServerAPIClient::Text& errorCode) {
        if (ok) {
          platform::trace("短期集中レッスン取り組み状況送信要求に成功しました。");
          return finish(Outcome::Posted);
        }
        // An error code from the server is shown as it is and the record is not offered to the
        // outbox; only the failures below are.
        if (errorCode && !errorCode->empty()) {
          platform::trace("短期集中レッスン取り組み状況送信要求に失敗しました。");
          GlobalErrorHandler::commonErrorDialog(*errorCode);
          return finish(Outcome::ErrorCode);
        }
        platform::trace("サーバーとの通信に失敗しました。");
        MemberErrorRouting::ScopedNote note(keptForLater(2, t, kind, *kept, code) ? MemberErrorRouting::RESULT_KEPT_NOTE
                                                                                  : "");
        LXQVApiUtils::showErrorModalDialog(code, message, std::string(SceneNames::SHORT_TERM_APP_TOP));
        finish(Outcome::Failed);
      });
}

void LessonRecordPost::postRegular(const Value& sceneParams, const LessonInfo& record, Done done) {
  post(1, contractTarget(), unsignedOf(sceneParams["lessonKind"]), record, std::move(done));
}

void LessonRecordPost::postByMode(std::uint32_t modeId, const Value& sceneParams, const LessonInfo& record,
                                  const std::string& modeErrorCode, Done done) {
  if (modeId != 1 && modeId != 2) {
    GlobalErrorHandler::commonErrorDialog(modeErrorCode);
    return;
  }
  post(modeId, modeId == 1 ? contractTarget() : shortTermTarget(sceneParams), unsignedOf(sceneParams["lessonKind"]),
       record, std::move(done));
}

}  // namespace lexoria
