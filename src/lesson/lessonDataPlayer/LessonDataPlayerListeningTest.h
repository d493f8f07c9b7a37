#pragma once
// Data player of a listening check test: practice parts (productFlag 1) and actual parts
// (productFlag 2); only actual questions are counted and numbered. Result indexes hold the part
// letter, the part number and the question number.
#include <memory>

#include "lesson/lessonDataPlayer/LessonDataPlayerOf.h"

namespace lexoria {

class LessonDataPlayerListeningTest : public LessonDataPlayerOf<LessonDataPlayerListeningTest, IListeningTestScene> {
public:
  static constexpr const char* PRACTICE_INITIAL = "練習";

  std::vector<std::string> getResourcesList() override;
  // Rows also carry `partName` (the part letter) and `partNo` (the part number).
  platform::Array getResultForResultBoardContent() const override;

protected:
  friend LessonDataPlayerOf;
  using LessonDataPlayerOf::LessonDataPlayerOf;
  Queue queueFromData(LessonDocument& document) override;
};

}  // namespace lexoria
