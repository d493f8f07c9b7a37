#pragma once
// The lesson rows of a door with the member's progress. Rows are shared (the door's list
// wrappers hold the same rows as the record).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

struct SH_LessonHistory {
  virtual ~SH_LessonHistory() = default;
  std::string id;  // lessonId
  std::string kindName;
  std::string lessonName;
  std::uint32_t lessonOrder = 0;
  std::uint32_t playFlag = 0;
  std::uint32_t courseId = 0;
  std::uint32_t monthId = 0;          // the stage in vocabulary and grammar rows
  std::optional<double> mondified;    // `modified`, ms since the epoch
  std::uint32_t answer = 0;
  std::uint32_t effectFlag = 0;
};

struct ST_LessonHistory : SH_LessonHistory {
  std::uint32_t lessonKind = 0;
  std::string shortTermContentTypeName;
  std::string appThemeTitle;
  std::uint32_t allClearedFlg = 0;
  std::uint32_t confidenceFlg = 0;
  std::string trainingId;
  std::uint32_t partAnswer = 0;  // percent
};

struct StudyHistory {
  std::uint32_t stage = 1;  // never 0
  std::uint32_t effectStage = 0;
  std::uint32_t initStageFlag = 0;
  std::string cookie;
  std::string url;
  std::vector<std::shared_ptr<SH_LessonHistory>> lessonHistoryList;
};

struct ShortTermStudyHistory {
  std::uint32_t stage = 0;
  std::uint32_t effectStage = 0;
  std::uint32_t initStageFlag = 0;
  std::string cookie;
  std::string url;
  std::vector<std::shared_ptr<ST_LessonHistory>> lessonHistoryList;
};

}  // namespace lexoria
