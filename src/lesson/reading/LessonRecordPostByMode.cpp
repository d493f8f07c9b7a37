/*
 * Sends a lesson record to the member server by one of two routes and reports the outcome through
 * a callback. postByMode picks the route: the regular one takes course, year and month from the
 * cached contract, the short-term one from the scene's parameters. Both read the lesson kind from
 * those parameters through unsignedOf. On a failed reply the error dialog is requested before the
 * callback runs.
 */
#include "lesson/reading/LessonRecordPostByMode.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "platform/core/Trace.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"

namespace lexoria {

using platform::Value;

std::uint32_t LessonRecordPostByMode::unsignedOf(const Value& v) {
  double n = 0;
  if (v.isNumber()) {
    n = v.toNumber();
  } else if (v.isString()) {
    const std::string& s = v.asString();
    char* end = nullptr;
    n = std::strtod(s.c_str(), &end);
    // The whole text must be consumed: "12" gives 12, but "12abc" leaves end short of the string's
    // end and gives 0.
    if (s.empty() || end != s.c_str() + s.size()) n = 0;
  }
  // The range is checked before the cast because converting a double outside the target's range is
  // undefined. A fraction is cut off, so 3.9 becomes 3.
  if (!std::isfinite(n) || n < 0 || n > 4294967295.0) return 0;
  return static_cast<std::uint32_t>(n);
}

void LessonRecordPostByMode::postRegular(const Value& sceneParams, const LessonInfo& record, Done done) {
  auto& api = LXQVServerAPIClient::getInstance();
  auto summary = api.summary();
  // Without a cached summary an empty contract is used and the post is still sent.
  const Contract contract = summary ? summary->contract : Contract{};
  LXQVContractUtil util(contract, api.unique_id());
  const std::uint32_t year = util.getYear() ? util.getYear()->year : 0;
  const std::uint32_t month = util.getMonth() ? util.getMonth()->monthId : 0;
  api.postLessionList(util.getCourseId(), year, month, unsignedOf(sceneParams["lessonKind"]),
                      std::make_shared<const LessonInfo>(record),
                      [done = std::move(done)](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&) {
                        if (!ok) LXQVApiUtils::showErrorModalDialog(code, std::nullopt, std::string(SceneNames::APP_TOP));
                        if (done) done(ok);
                      });
}

void LessonRecordPostByMode::postByMode(std::uint32_t modeId, const Value& sceneParams, const LessonInfo& record,
                                  const std::string& modeErrorCode, Done done) {
  if (modeId == 1) return postRegular(sceneParams, record, std::move(done));
  if (modeId != 2) {
    GlobalErrorHandler::commonErrorDialog(modeErrorCode);
    return;
  }
  LXQVServerAPIClient::getInstance().postShortTermLessonList(
      unsignedOf(sceneParams["courseId"]), unsignedOf(sceneParams["year"]), unsignedOf(sceneParams["monthId"]),
      unsignedOf(sceneParams["lessonKind"]), record,
      [done = std::move(done)](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                               const LXQVServerAPIClient::Text& errorCode) {
        if (ok) {
          platform::trace("短期集中レッスン取り組み状況送信要求に成功しました。");
        } else if (errorCode && !errorCode->empty()) {
          // A non-empty error code takes precedence over the status code and message, which are
          // used only in the branch below.
          platform::trace("短期集中レッスン取り組み状況送信要求に失敗しました。");
          GlobalErrorHandler::commonErrorDialog(*errorCode);
        } else {
          platform::trace("サーバーとの通信に失敗しました。");
          LXQVApiUtils::showErrorModalDialog(code, message, std::string(SceneNames::SHORT_TERM_APP_TOP));
        }
        if (done) done(ok);
      });
}

}  // namespace lexoria
