/*
 * Gathers the decisions behind a lesson door: which stage to show, which rows and arrows are
 * usable, which scene a lesson opens, whether its cached copy is outdated and how a failed history
 * request is reported. Each works from its arguments; only the cache check goes to the disk, where
 * it may delete files.
 */
#include "home/DoorBase.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "content/ResourceDownloader.h"
#include "lesson/LessonDataManager.h"
#include "lesson/LessonID.h"
#include "shell/ErrorCodeGenerator.h"
#include "shell/SceneNames.h"

namespace lexoria {

namespace fs = std::filesystem;

// The order is the priority: a cancelled lesson keeps the selected stage whatever the other fields
// say. With stage 3 and effectStage 4, a finished lesson gives 4 and an unfinished one 3.
std::uint32_t DoorBase::decisionStage(const StageInputs& in) {
  if (in.lessonCanceled) return in.selectedStage;
  if (in.initStageFlag == 1) return 1;
  if (in.effectStage != 0 && in.lessonFinished) return in.effectStage;
  return in.stage;
}

// A zero is shown only for a played row; an unplayed row with 0 gives an empty string.
std::string DoorBase::answerText(std::uint32_t playFlag, std::uint32_t answer) {
  if (playFlag != 1 && answer == 0) return {};
  return std::to_string(answer);
}

// Writing rows open one after another, each needing the row before it played: flags 1, 0, 0 enable
// the first two. The first row is always open, and other kinds have no such chain.
std::vector<bool> DoorBase::rowsEnabled(std::uint32_t kind, const std::vector<std::uint32_t>& playFlags) {
  std::vector<bool> enabled(playFlags.size(), true);
  if (kind != KIND_WRITING) return enabled;
  for (std::size_t i = 1; i < playFlags.size(); ++i) enabled[i] = playFlags[i - 1] == 1;
  return enabled;
}

// Both directions need rows in the neighbouring stage; going forward also needs every row on show
// to have a nonzero flag. The stage is unsigned, so going back from 0 wraps to the largest value:
// rowsOf must return an empty list for stages that do not exist.
bool DoorBase::arrowActive(bool next, std::uint32_t stageOnShow, const RowsOf& rowsOf) {
  const std::uint32_t neighbour = next ? stageOnShow + 1u : stageOnShow - 1u;
  if (rowsOf(neighbour).empty()) return false;
  if (!next) return true;
  for (std::uint32_t flag : rowsOf(stageOnShow))
    if (flag == 0) return false;
  return true;
}

std::optional<std::string> DoorBase::getTransitionScene(const std::string& lessonId) {
  const std::string type = LessonID(lessonId).type();
  if (type == LessonID::TYPE_ROLEPLAY) return SceneNames::ROLEPLAY;
  if (type == LessonID::TYPE_LISTENINGANDREADING) return SceneNames::LISTENING;
  if (type == LessonID::TYPE_WORDSORTSANDFILLINTHEBLANKS) return SceneNames::WORD_SORTS;
  if (type == LessonID::TYPE_READING) return SceneNames::READING;
  if (type == LessonID::TYPE_WRITING) return SceneNames::WRITING;
  return std::nullopt;
}

DoorBase::CacheCheck DoorBase::checkLessonUpdatedAt(const std::string& lessonId, std::optional<double> modifiedMs) {
  auto id = LessonID::tryParse(lessonId);
  if (!id || id->isEmpty()) return CacheCheck::Failed;
  auto file = ResourceDownloader::getCacheFile(id->pathToJSON());
  // Tested before the modification time, so a lesson without a cached file is NotCached even when
  // no time was given.
  if (!file || !file->valid() || !file->exists()) return CacheCheck::NotCached;
  if (!modifiedMs) return CacheCheck::Failed;
  std::error_code ec;
  const auto written = fs::last_write_time(file->path(), ec);
  if (ec) return CacheCheck::Failed;
  // The file clock may have its own epoch, so the time is converted to the system clock before its
  // milliseconds are compared with modifiedMs.
  const auto sys = std::chrono::file_clock::to_sys(written);
  const double fileMs =
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count());
  // Only a strictly newer lesson drops the cache; equal times keep it, and so does a NaN, because
  // the comparison is negated.
  if (!(*modifiedMs > fileMs)) return CacheCheck::Kept;
  return LessonDataManager::deleteLessonCache(lessonId) ? CacheCheck::Deleted : CacheCheck::Failed;
}

DoorBase::FailureDialog DoorBase::historyFailure(std::uint32_t resultCode, const std::string& message,
                                                 const std::string& place) {
  FailureDialog d;
  d.message = message;
  // Codes 500 and 501 show the message alone; another code, such as 404, also gets an error code
  // built from the place and the number.
  d.simple = resultCode == 500 || resultCode == 501;
  if (!d.simple) d.errorCode = ErrorCodeGenerator::getApiErrorCode(place, static_cast<std::int32_t>(resultCode));
  return d;
}

}  // namespace lexoria
