/*
 * Turns lesson, check test and error records into request documents and hands their text to
 * send(). Each sendRequest runs its guards first; a refused call raises its event at once through
 * refuse() and returns 1, a sent one returns 0 and its outcome follows as an event. The two lesson
 * posts share writeLessons, while the check test and the error report write their own elements.
 * The error report alone needs no member and builds its head by hand.
 */
#include "memberapi/components/ResultPostServices.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/NumberText.h"
#include "memberapi/util/RequestDocument.h"
#include "memberapi/util/ValueUtil.h"

namespace lexoria {

namespace {

constexpr std::uint32_t kNoMember = LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND;
constexpr std::uint32_t kBadArgument = LXResult::RESULT_ERR_INVALID_PARAMETER;

// Writes the lesson part of either post; false when a lesson has no items (nothing may be sent).
bool writeLessons(RequestDocument& doc, std::uint32_t course, std::uint32_t year, std::uint32_t month,
                  std::uint32_t kind, const LessonInfo& record, bool shortTerm) {
  doc.add("courseId", course).add("year", year).add("monthId", month).add("lessonKindId", kind);
  // Only an empty item list makes this function fail. A group without lessons is still written, as
  // a `contents` element holding just `initial`.
  for (const PL_Content& group : record.content) {
    RequestElement contents = doc.child("contents");
    contents.add("initial", group.type);
    for (const PL_Lesson& lesson : group.lesson) {
      // Stops with the document half written, so a caller must discard it on false. One empty
      // lesson rejects the whole post: if the second of three has no items, the first is not sent
      // either.
      if (lesson.item.empty()) return false;
      RequestElement l = contents.child("lesson");
      // `itemNum` is counted from the list, while `questionNum` is copied from the record and
      // never compared with it: three items and a stored 5 go out as itemNum 3, questionNum 5.
      l.add("lessonId", lesson.id)
          .add("clearState", lesson.clearState)
          .add("time", lesson.time)
          .add("questionNum", lesson.questionNum)
          .add("itemNum", static_cast<std::uint32_t>(lesson.item.size()))
          .add("answerNum", lesson.answerNum);
      // -1 stands for no talk count and leaves the element out; 0 is a real count and is sent.
      if (lesson.talkNum != -1) l.add("talkNum", lesson.talkNum);
      for (const PL_Item& item : lesson.item) {
        RequestElement i = l.child("item");
        i.add("id", item.id)
            .add("cleared", item.cleared)
            .add("choiceAnswer", item.choiceAnswer)
            .add("time", item.responseTime)
            .add("confidence", formatConfidence(item.confidence))
            .add("speechNum", item.speachNum);
        if (shortTerm) i.add("partType", item.partType);
      }
    }
  }
  return true;
}

}  // namespace

std::uint32_t clsIf_PostLesson::sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month,
                                            std::uint32_t kind, const LessonInfo* record) {
  // The member is tested before the arguments, so a call that fails on both counts reports the
  // missing member.
  if (noMember()) return refuse(kNoMember);
  if (!record || record->content.empty()) return refuse(kBadArgument);
  RequestDocument doc(*vars_, HeadSet::Standard);
  // The final false keeps `partType` out of the items; the short-term post passes true.
  if (!writeLessons(doc, course, year, month, kind, *record, false)) return refuse(kBadArgument);
  // The base keeps its own copy of this text for retries, so neither the document nor the record
  // is needed afterwards.
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_PostShortTermLesson::sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month,
                                                     std::uint32_t kind, const LessonInfo& record) {
  if (noMember()) return refuse(kNoMember);
  RequestDocument doc(*vars_, HeadSet::Standard);
  if (!writeLessons(doc, course, year, month, kind, record, true)) return refuse(kBadArgument);
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_PostChecktest::sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month,
                                               const CheckTest* record) {
  if (noMember()) return refuse(kNoMember);
  if (!record || record->content.empty()) return refuse(kBadArgument);
  RequestDocument doc(*vars_, HeadSet::WithoutVersion);
  doc.add("courseId", course).add("year", year).add("monthId", month);
  for (const PC_Content& test : record->content) {
    RequestElement c = doc.child("contents");
    c.add("testId", test.testId)
        .add("score", test.score)
        .add("clearState", test.clearState)
        .add("time", test.time)
        .add("questionNum", test.questionNum)
        .add("itemNum", test.itemNum)
        .add("answerNum", test.answerNum);
    // A test without items is accepted here and goes out with its totals alone, unlike a lesson
    // without items.
    for (const PC_Item& item : test.item) {
      c.child("item")
          .add("questionId", item.questionId)
          .add("score", item.score)
          .add("cleared", item.cleared)
          .add("partId", item.partId)
          .add("choiceAnswer", item.choiceAnswer)
          .add("time", item.responseTime);
    }
  }
  send(PATH, doc.toString());
  return 0;
}

std::uint32_t clsIf_PostErrorInfo::sendRequest(const ErrorInfo& report) {
  std::optional<std::string> happen = ValueUtil::convertDateToString(report.happenDateTime, "yyyy-MM-dd HH:mm:ss");
  // Guards the three dereferences below, so it must stay ahead of the logging as well as the
  // document. An empty `os` is no error; its element is just left out.
  if (!happen || !report.stackTrace || !report.version) {
    log_.error("パラメータエラー");
    return refuse(kBadArgument);
  }
  log_.debug("エラーコード=" + std::to_string(report.errorId));
  log_.debug("発生日時=" + *happen);
  log_.debug("マイク有無=" + std::to_string(report.microphoneEnable));
  log_.debug("OS=" + report.os);
  log_.debug("スピーカー有無=" + std::to_string(report.speakerEnable));
  log_.debug("スタックトレース=" + *report.stackTrace);
  log_.debug("バージョン=" + *report.version);
  RequestDocument doc;
  doc.add("deviceId", vars_->getDeviceIdHash());
  // Before login there is no unique id, and the report then identifies the sender by the device
  // hash alone.
  if (!vars_->getUniqueId().empty()) doc.add("uniqueId", vars_->getUniqueId());
  doc.add("happen", *happen);
  if (!report.os.empty()) doc.add("os", report.os);
  doc.add("version", *report.version)
      .add("errorId", report.errorId)
      .add("stackTrace", *report.stackTrace)
      .add("speakerEnable", report.speakerEnable)
      .add("microphoneEnable", report.microphoneEnable);
  send(PATH, doc.toString());
  return 0;
}

}  // namespace lexoria
