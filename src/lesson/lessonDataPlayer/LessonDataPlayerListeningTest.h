#pragma once
// Data player of a listening check test: practice parts (productFlag 1) and actual parts
// (productFlag 2); only actual questions are counted and numbered. Result indexes hold the part
// letter, the part number and the question number.
#include <memory>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

class LessonDataPlayerListeningTest : public LessonDataPlayer {
public:
  static constexpr const char* PRACTICE_INITIAL = "練習";

  static std::shared_ptr<LessonDataPlayerListeningTest> create(IListeningTestScene* scene, platform::Value document,
                                                               const std::string& lessonId);
  std::vector<std::string> getResourcesList() override;
  // Rows also carry `partName` (the part letter) and `partNo` (the part number).
  platform::Array getResultForResultBoardContent() const override;

protected:
  LessonDataPlayerListeningTest(IListeningTestScene* scene, platform::Value document, const std::string& lessonId)
      : LessonDataPlayer(std::move(document), lessonId), scene_(scene) {}
  Queue queueFromData(platform::Value& document) override;
  void finish() override;

private:
  IListeningTestScene* scene_;
};

}  // namespace lexoria
