#pragma once
// Turns what a speaking task recorded into one short-term lesson record and posts it: the timed
// tasks from their part records, the read-aloud lesson from its part models. Keeps the
// process-wide flag that a timed-task post succeeded, which the task scene hands to the door as
// `lessonFinished` when it leaves. Class-level only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lesson/speakingResult/BPartResultModel.h"
#include "lesson/speakingResult/ReadAloudResultModel.h"
#include "memberapi/definitions/LessonInfo.h"
#include "platform/core/Value.h"

namespace lexoria {

class ScenePronouncePostData {
public:
  static constexpr const char* QUESTION_COUNT_MISMATCHED_ERROR = "QV11E-0023-0001";

  ScenePronouncePostData() = delete;

  // The sent flag; reading clears it.
  static bool isSendData();
  // A task scene calls this when it is entered: the flag is cleared and a reply to an earlier
  // task's post can no longer set it, so a late success never marks this task finished.
  static void clearSendData();

  static void postLessonData(const std::string& lessonId, std::uint32_t lessonKind, std::uint32_t courseId,
                             std::uint32_t year, std::uint32_t month, const std::vector<platform::Value*>& queuedParts,
                             const std::vector<std::shared_ptr<BPartResultModel>>& partRecords,
                             std::function<void()> onFinish);
  static void postLessonDataReadAlound(const std::string& lessonId, std::uint32_t lessonKind, std::uint32_t courseId,
                                       std::uint32_t year, std::uint32_t month,
                                       const std::vector<std::shared_ptr<ReadAloudResultModel>>& partModels,
                                       std::function<void()> onFinish);

  // The records the two posts send (one content, one lesson).
  static LessonInfo timedLessonRecord(const std::string& lessonId,
                                      const std::vector<std::shared_ptr<BPartResultModel>>& partRecords,
                                      std::uint32_t questionNum);
  static LessonInfo readAloudLessonRecord(const std::string& lessonId,
                                          const std::vector<std::shared_ptr<ReadAloudResultModel>>& partModels);
  // The number of questions of the queued parts.
  static std::uint32_t questionCount(const std::vector<platform::Value*>& queuedParts);

private:
  static void send(std::uint32_t lessonKind, std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                   const LessonInfo& record, bool setsFlag, std::function<void()> onFinish);
};

}  // namespace lexoria
