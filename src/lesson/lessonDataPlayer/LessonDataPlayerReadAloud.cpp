/*
 * Runs a read-aloud lesson on the part queue of its base and keeps its own result records.
 * createQue puts construction check-ups in a separate list and queues the other parts from the
 * given number on. Each result setter appends a record stamped with the part current at that
 * moment, and getPartResultModel finds it by number. createQue has to come first, since the
 * current part and checkQueuedParts depend on what it queued.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"

#include <utility>

#include "lesson/lessonDataPlayer/QueuedPartCheck.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"

namespace lexoria {

using platform::Value;

std::shared_ptr<LessonDataPlayerReadAloud> LessonDataPlayerReadAloud::create(Value document,
                                                                             const std::string& lessonId,
                                                                             PlayerCallback callback) {
  std::shared_ptr<LessonDataPlayerReadAloud> player(
      new LessonDataPlayerReadAloud(std::move(document), lessonId, std::move(callback)));
  // A shared_ptr already owns the player here, so anything init() sets up may use
  // shared_from_this, which would throw earlier.
  player->init();
  return player;
}

std::vector<std::string> LessonDataPlayerReadAloud::getResourcesList() {
  return extractResourcePathesFrom(data_, {"lessonData.parts.part.imageFile",
                                           "lessonData.parts.stepExplanationImageFile",
                                           "lessonData.parts.part.scopeImageFile",
                                           "lessonData.parts.part.soundFile",
                                           "lessonData.parts.questions.question.soundFile",
                                           "lessonData.parts.questions.question.phrases.imageFile",
                                           "lessonData.parts.questions.question.phrases.soundFile"});
}

void LessonDataPlayerReadAloud::createQue(int firstDisplayNum) {
  // The callback below only appends, so a second call would otherwise list the check-ups twice.
  checkUps_.clear();
  // The construction check-ups are kept apart for the construction displays, never queued.
  const bool queued = queueParts(firstDisplayNum, [this](std::size_t pi) {
    if (data_.parts[pi].partType != TYPE_CONSTRUCTION_CHECK_UP_ID) return true;
    checkUps_.push_back(partObject(pi));
    return false;
  });
  // Kept-apart check-ups do not count as queued: if they are the only parts from this number on,
  // the dialog opens even though checkUps_ is filled.
  if (!queued) {
    SpeakingErrorDialog::open(NO_PART_ERROR_CODE);
    // Nothing may ever be dispatched behind the dialog.
    pause();
  }
}

void LessonDataPlayerReadAloud::checkQueuedParts() const {
  // Built from the queued parts alone, so the check-ups set aside by createQue are not examined.
  std::vector<QueuedPartCheck::Entry> entries;
  for (const LessonPart* part : stockParts()) entries.push_back({part->displayNum, part->partType});
  QueuedPartCheck::check(entries, "displayNum", {1, 3, 4});
}

// The stored record and the returned one are the same object, so the model a setter adds
// afterwards is seen in results_ as well. Part number and type are read now, so a setter must be
// called before the next part's step runs.
std::shared_ptr<ReadAloudResultModel> LessonDataPlayerReadAloud::appendRecord() {
  auto record = std::make_shared<ReadAloudResultModel>(nowPartNo(), nowPartType());
  results_.push_back(record);
  return record;
}

void LessonDataPlayerReadAloud::setConstructionCheckData(std::shared_ptr<ReadAloudResultConstructionCheckModel> r) {
  appendRecord()->setConstructionCheckModel(std::move(r));
}

void LessonDataPlayerReadAloud::setEmphasisResultData(std::shared_ptr<ReadAloudResultEmphasisModel> r) {
  appendRecord()->setEmphasisModel(std::move(r));
}

void LessonDataPlayerReadAloud::setPronunciationResultData(std::shared_ptr<ReadAloudResultModel::PronunciationList> r) {
  appendRecord()->setPronunciationModel(std::move(r));
}

std::shared_ptr<ReadAloudResultModel> LessonDataPlayerReadAloud::getPartResultModel(int partNo) const {
  // This results_ is the class's own list and hides the base's. The oldest match wins: if part 3
  // was recorded twice, the first record is returned.
  for (const auto& r : results_)
    if (r->partNo() == partNo) return r;
  return nullptr;
}

}  // namespace lexoria
