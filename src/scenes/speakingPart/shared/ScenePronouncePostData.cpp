/*
 * Builds a lesson record from a task's results and sends it to the member server. Both post
 * methods end in send, which shows the loading indicator, posts, and handles the reply; only the
 * timed post asks it to set the sent flag. The flag and a task counter live in one static state. A
 * task scene calls clearSendData on entry, a successful reply may then set the flag, and
 * isSendData reads and clears it. The finish callback runs after a successful post, or at once
 * when a timed task has no part records.
 */
#include "scenes/speakingPart/shared/ScenePronouncePostData.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "lesson/speakingResult/ScenePronounceBPartTypeId.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/SceneNames.h"
#include "speech/PronouncingJudgeUtil.h"

namespace lexoria {

using platform::Value;

namespace {

struct SentState {
  bool sent = false;
  // Bumped on every task entry; a reply sets the flag only for the task that posted.
  std::uint64_t task = 0;
};
SentState& sentState() {
  static SentState s;
  return s;
}

// The serial is padded to at least three digits: lesson "A" with serial 7 gives "A007", and 1000
// gives "A1000". Callers pass the current item count, so numbering starts at 000 and runs on
// across parts.
std::string serialId(const std::string& lessonId, std::size_t serial) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%03zu", serial);
  return lessonId + digits;
}

// The record's fields are unsigned; without this a negative value would turn into a huge count.
std::uint32_t nonNegative(int v) { return v > 0 ? static_cast<std::uint32_t>(v) : 0u; }

// Only items with cleared equal to 1 raise answerNum; 0 and the 9 of an item without a judgement
// do not. The lesson is taken by value because it is completed here and then moved into the
// record.
LessonInfo wrap(PL_Lesson lesson) {
  for (const auto& item : lesson.item)
    if (item.cleared == 1) ++lesson.answerNum;
  PL_Content content;
  content.lesson.push_back(std::move(lesson));
  LessonInfo info;
  info.content.push_back(std::move(content));
  return info;
}

}  // namespace

bool ScenePronouncePostData::isSendData() {
  const bool sent = sentState().sent;
  sentState().sent = false;
  return sent;
}

void ScenePronouncePostData::clearSendData() {
  sentState().sent = false;
  // The new number makes the comparison in send fail for replies to posts made before this call.
  ++sentState().task;
}

std::uint32_t ScenePronouncePostData::questionCount(const std::vector<Value*>& queuedParts) {
  std::uint32_t n = 0;
  for (const Value* part : queuedParts) {
    const Value& questions = (*part)["questions"];
    if (questions.isArray()) n += static_cast<std::uint32_t>(questions.arr().size());
  }
  return n;
}

// Flattens the parts into one item list in part order. The part type decides whether the chart or
// the list vector is read, and the lesson's clear state comes from the last part alone.
LessonInfo ScenePronouncePostData::timedLessonRecord(const std::string& lessonId,
                                                     const std::vector<std::shared_ptr<BPartResultModel>>& partRecords,
                                                     std::uint32_t questionNum) {
  PL_Lesson lesson;
  lesson.id = lessonId;
  lesson.questionNum = questionNum;
  if (!partRecords.empty()) lesson.clearState = nonNegative(partRecords.back()->lessonClearState());
  std::uint32_t speech = 0;
  for (const auto& part : partRecords) {
    const bool chart =
        ScenePronounceBPartTypeId::getResultType(part->partType()) == ScenePronounceBPartTypeId::RESULT_TYPE_NAME_CHART;
    const auto& charts = *part->resultChartTypeModellist();
    const auto& lists = *part->resultListTypeModel();
    // The loop runs to the longer of the two vectors, so the vector in use is covered whichever it
    // is, and the bounds checks below skip positions it lacks.
    const std::size_t positions = std::max(charts.size(), lists.size());
    for (std::size_t i = 0; i < positions; ++i) {
      const ScenePronounceResultBaseModel* record = nullptr;
      if (chart && i < charts.size()) record = charts[i].get();
      if (!chart && i < lists.size()) record = lists[i].get();
      // A part type of neither kind, or a position the part's own vector lacks.
      if (!record) continue;
      PL_Item item;
      item.id = serialId(lessonId, lesson.item.size());
      // A negative confidence marks a question without a judgement: it gets 9 and adds nothing to
      // the speech count, but its response time still enters the lesson total. A judged question
      // is cleared when its grade is above 2.
      const bool judged = record->confidense() >= 0;
      if (judged) {
        item.cleared = PronouncingJudgeUtil::getAPIConfedenceGrade(record->confidense()) > 2 ? 1 : 0;
        item.speachNum = nonNegative(record->speechNum());
        speech += item.speachNum;
      } else {
        item.cleared = 9;
      }
      item.responseTime = nonNegative(record->responseTime());
      item.partType = nonNegative(part->partType());
      lesson.time += item.responseTime;
      lesson.item.push_back(std::move(item));
    }
  }
  // With no speech counted, talkNum keeps the value it has in a new lesson.
  if (speech > 0) lesson.talkNum = static_cast<std::int32_t>(speech);
  return wrap(std::move(lesson));
}

LessonInfo ScenePronouncePostData::readAloudLessonRecord(
    const std::string& lessonId, const std::vector<std::shared_ptr<ReadAloudResultModel>>& partModels) {
  PL_Lesson lesson;
  lesson.id = lessonId;
  auto add = [&](std::uint32_t cleared, int partType) {
    PL_Item item;
    item.id = serialId(lessonId, lesson.item.size());
    item.cleared = cleared;
    item.partType = nonNegative(partType);
    lesson.item.push_back(std::move(item));
  };
  for (const auto& part : partModels) {
    if (const auto& rows = part->pronunciationModelList()) {
      // A row whose retry flag is set counts as not cleared, 0. A part that has no row list at all
      // still yields one item, marked 9.
      for (const auto& row : *rows) add(row && row->retryFlg() ? 0 : 1, part->partType());
    } else {
      add(9, part->partType());
    }
  }
  // The question count follows from the items made: a part with 3 rows and a part without a list
  // give 4.
  lesson.questionNum = static_cast<std::uint32_t>(lesson.item.size());
  return wrap(std::move(lesson));
}

void ScenePronouncePostData::postLessonData(const std::string& lessonId, std::uint32_t lessonKind,
                                            std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                            const std::vector<Value*>& queuedParts,
                                            const std::vector<std::shared_ptr<BPartResultModel>>& partRecords,
                                            std::function<void()> onFinish) {
  // Nothing was recorded, so nothing is posted and the sent flag stays as it is, but the caller
  // still goes on.
  if (partRecords.empty()) {
    if (onFinish) onFinish();
    return;
  }
  const std::uint32_t questions = questionCount(queuedParts);
  LessonInfo record = timedLessonRecord(lessonId, partRecords, questions);
  // Every queued question must have produced one item. With 8 queued questions and 7 items the
  // error dialog opens, nothing is posted and onFinish does not run. Taking the front elements is
  // valid because wrap puts exactly one content and one lesson in the record.
  if (record.content.front().lesson.front().item.size() != questions) {
    SpeakingErrorDialog::open(QUESTION_COUNT_MISMATCHED_ERROR);
    return;
  }
  send(lessonKind, courseId, year, month, record, true, std::move(onFinish));
}

void ScenePronouncePostData::postLessonDataReadAlound(
    const std::string& lessonId, std::uint32_t lessonKind, std::uint32_t courseId, std::uint32_t year,
    std::uint32_t month, const std::vector<std::shared_ptr<ReadAloudResultModel>>& partModels,
    std::function<void()> onFinish) {
  send(lessonKind, courseId, year, month, readAloudLessonRecord(lessonId, partModels), false, std::move(onFinish));
}

void ScenePronouncePostData::send(std::uint32_t lessonKind, std::uint32_t courseId, std::uint32_t year,
                                  std::uint32_t month, const LessonInfo& record, bool setsFlag,
                                  std::function<void()> onFinish) {
  LoadingIndicator::show(true);
  // Captured at posting time so that the reply can tell whether its task is still the current one.
  const std::uint64_t task = sentState().task;
  LXQVServerAPIClient::getInstance().postShortTermLessonList(
      courseId, year, month, lessonKind, record,
      [setsFlag, task, onFinish = std::move(onFinish)](bool ok, std::uint32_t code,
                                                       const LXQVServerAPIClient::Text& message,
                                                       const LXQVServerAPIClient::Text& errorCode) {
        LoadingIndicator::hide();
        if (ok) {
          // Set before onFinish, so the callback can already read it. A late reply to an earlier
          // task leaves the flag alone, yet its onFinish still runs.
          if (setsFlag && task == sentState().task) sentState().sent = true;
          if (onFinish) onFinish();
        } else if (errorCode && !errorCode->empty()) {
          // An error code from the server takes precedence; without one, the general dialog is
          // built from the result code and message. Neither failure path calls onFinish.
          SpeakingErrorDialog::open(*errorCode);
        } else {
          LXQVApiUtils::showErrorModalDialog(code, message, std::string(SceneNames::SHORT_TERM_APP_TOP));
        }
      });
}

}  // namespace lexoria
