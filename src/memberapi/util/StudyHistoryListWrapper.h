#pragma once
// Picks the rows of one lesson kind (and, for vocabulary and grammar, one stage) from a door's
// history and orders them as the door shows them. The row list is copied once; the rows and the
// stage values stay those of the record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "memberapi/definitions/StudyHistory.h"

namespace lexoria {

class StudyHistoryListWrapper {
public:
  explicit StudyHistoryListWrapper(std::shared_ptr<const StudyHistory> history);

  std::uint32_t stage() const { return history_->stage; }
  std::uint32_t effectStage() const { return history_->effectStage; }
  std::uint32_t initStageFlag() const { return history_->initStageFlag; }

  // Kinds 1, 6, 8, 9 by name; 10 and 11 by name and stage (`monthId`); lessonOrder ascending.
  std::vector<std::shared_ptr<SH_LessonHistory>> getLessonHistory(std::uint32_t kind, std::uint32_t stage) const;
  // Kinds 1 to 11 of the kind-name table.
  static std::optional<std::string> getLessonKindName(std::uint32_t kind);

private:
  std::shared_ptr<const StudyHistory> history_;
  std::vector<std::shared_ptr<SH_LessonHistory>> rows_;
};

class ShortTermStudyHistoryListWrapper {
public:
  explicit ShortTermStudyHistoryListWrapper(std::shared_ptr<const ShortTermStudyHistory> history);

  std::uint32_t stage() const { return history_->stage; }
  std::uint32_t effectStage() const { return history_->effectStage; }
  std::uint32_t initStageFlag() const { return history_->initStageFlag; }

  // Kinds 6 and 8 by name, ordered by trainingId as text then lessonOrder; 9 by name; 10 and 11
  // by name and stage; 12 to 15 by `lessonKind`. Any other kind, 1 included, gives nothing.
  std::vector<std::shared_ptr<ST_LessonHistory>> getLessonHistory(std::uint32_t kind, std::uint32_t stage = 0) const;
  // Every kind of the kind-name table.
  static std::optional<std::string> getLessonKindName(std::uint32_t kind);

private:
  std::shared_ptr<const ShortTermStudyHistory> history_;
  std::vector<std::shared_ptr<ST_LessonHistory>> rows_;
};

}  // namespace lexoria
