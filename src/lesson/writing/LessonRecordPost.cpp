/*
 * Sends a lesson record to a target given by the caller and turns the server's reply into one of
 * three outcomes. contractTarget can supply that target from the cached summary. An error dialog
 * is requested before the outcome is reported.
 */
#include "lesson/writing/LessonRecordPost.h"

#include <memory>
#include <string>

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"

namespace lexoria {

LessonRecordPost::Target LessonRecordPost::contractTarget() {
  Target t;
  auto& api = LXQVServerAPIClient::getInstance();
  // Without a cached summary the target stays all zeros.
  if (auto summary = api.summary()) {
    LXQVContractUtil contract(summary->contract, api.unique_id());
    t.course = contract.getCourseId();
    t.year = contract.getYear() ? contract.getYear()->year : 0;
    t.month = contract.getMonthId();
  }
  return t;
}

void LessonRecordPost::post(std::uint32_t mode, const Target& t, std::uint32_t kind, const LessonInfo& record,
                            std::function<void(Outcome)> done) {
  auto& api = LXQVServerAPIClient::getInstance();
  // Holds its own copy of done, so the reply can be reported after post has returned; an empty
  // done is ignored.
  auto finish = [done](Outcome o) {
    if (done) done(o);
  };
  // Only mode 1 is tested: a mode such as 3 would go out as a short-term post.
  if (mode == 1) {
    api.postLessionList(t.course, t.year, t.month, kind, std::make_shared<LessonInfo>(record),
                        [finish](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&) {
                          if (!ok) LXQVApiUtils::showErrorModalDialog(code, std::nullopt, std::string(SceneNames::APP_TOP));
                          finish(ok ? Outcome::Posted : Outcome::Failed);
                        });
    return;
  }
  api.postShortTermLessonList(
      t.course, t.year, t.month, kind, record,
      [finish](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
               const LXQVServerAPIClient::Text& errorCode) {
        if (ok) return finish(Outcome::Posted);
        // Only this branch reports ErrorCode, which lets the caller tell a failure named by the
        // server from the others; a failed regular post is always Failed.
        if (errorCode && !errorCode->empty()) {
          GlobalErrorHandler::commonErrorDialog(*errorCode);
          return finish(Outcome::ErrorCode);
        }
        LXQVApiUtils::showErrorModalDialog(code, message, std::string(SceneNames::SHORT_TERM_APP_TOP));
        finish(Outcome::Failed);
      });
}

}  // namespace lexoria
