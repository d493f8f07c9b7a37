/*
 * Holds the learning totals and two separate histories: regular rows carry one completion flag
 * each, short-term rows a list of them.
 */
#pragma once
// The member's learning record ("study_record/detail").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

struct TotalLessonInfo {
  // The default 0 is also a valid id, so it doesn't mark an unfilled entry.
  std::uint32_t id = 0;  // 0, 1 or 2
  // No title stays distinct from an empty one.
  std::optional<std::string> title;
  std::uint32_t count = 0;
};

struct SR_LessonHistory {
  std::uint32_t lessonLevelName = 0;
  std::uint32_t lessonCmpFlg = 0;
  std::uint32_t displayOrder = 0;
};

struct SR_Contents {
  std::uint32_t lessonCmpFlg = 0;
  std::uint32_t displayOrder = 0;
};

struct SR_STLessonHistory {
  std::uint32_t lessonLevelName = 0;
  // Each entry has its own displayOrder, separate from the row's.
  std::vector<SR_Contents> contentList;
  std::uint32_t displayOrder = 0;
};

struct StudyRecord {
  std::string nickName;
  std::uint32_t monthTotalLesson = 0;
  std::uint32_t totalLesson = 0;
  std::uint32_t currentTotalLesson = 0;
  std::uint32_t prevTotalLesson = 0;
  std::vector<TotalLessonInfo> totalLessonInfoList;
  std::vector<SR_LessonHistory> lessonHistoryList;
  std::vector<SR_STLessonHistory> shortTermLessonHistoryList;
};

}  // namespace lexoria
