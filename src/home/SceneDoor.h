#pragma once
// The regular course's door: the lessons of one kind (the current issue's for the four skills,
// the chosen level's, stage by stage, for vocabulary and grammar), the done stamps and accuracy,
// the stale-cache test of every row shown, the done effect after a finished lesson and the first
// help of the kind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/ScrollField.h"
#include "home/DoorScene.h"
#include "memberapi/definitions/StudyHistory.h"
#include "memberapi/util/StudyHistoryListWrapper.h"

namespace lexoria {

class SceneDoor : public DoorScene<StudyHistoryListWrapper> {
public:
  // The error place of the history fetch.
  static constexpr const char* PLACE = "LexoriaPackage.scenes.SceneDoor";
  // Common-error codes of this door: a row whose lesson id does not parse or names a type with
  // no lesson scene, and a failed stale-cache comparison or deletion.
  static constexpr const char* TYPE_ERROR_CODE = "QV01E-0013-0002";
  static constexpr const char* CACHE_ERROR_CODE = "QV01E-0013-0001";

  static std::shared_ptr<SceneDoor> create();
  static void registerClass();
  SceneDoor();

  LessonEntry lessonEntry(const SH_LessonHistory& row) const override;

private:
  void requestHistory() override;
  void placeRows(const std::vector<std::shared_ptr<SH_LessonHistory>>& histories) override;
  void onHistory(bool ok, std::uint32_t code, const std::shared_ptr<StudyHistory>& history);
  void showFailure(std::uint32_t code);
  void reenter();
  void startDoneAnimation(const Row& target);

  // Holds the rows when they are more than the screen shows below the stage name.
  std::shared_ptr<ScrollField> rowsField_;
};

}  // namespace lexoria
