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
  player->init();
  return player;
}

LessonDataPlayerReadAloud::LessonDataPlayerReadAloud(Value document, const std::string& lessonId,
                                                     PlayerCallback callback)
    : LessonDataPlayer(std::move(document), lessonId), callback_(std::move(callback)) {}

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
  lessonName_ = data_.meta.lessonName;
  nowPartType_ = -1;
  nowPartNo_ = firstDisplayNum;
  lastPartNo_ = 0;
  checkUps_.clear();
  stock_.clear();
  stockParts_.clear();
  queue_.clear();
  for (std::size_t pi = 0; pi < data_.parts.size(); ++pi) {
    const LessonPart& part = data_.parts[pi];
    if (part.displayNum < firstDisplayNum) continue;
    if (part.partType == TYPE_CONSTRUCTION_CHECK_UP_ID) {
      checkUps_.push_back(partObject(pi));
    } else {
      stockParts_.push_back(&part);
      stock_.push_back(partObject(pi));
    }
  }
  if (stock_.empty()) {
    SpeakingErrorDialog::open(NO_PART_ERROR_CODE);
    // Nothing may ever be dispatched behind the dialog.
    pause();
    return;
  }
  nowPartType_ = stockParts_.front()->partType;
  lastPartNo_ = stockParts_.back()->displayNum;
  for (std::size_t i = 0; i < stock_.size(); ++i) {
    queue_.push_back(Step{SCENE_TYPE_NEXT, [this, part = stockParts_[i], object = stock_[i]](const Continuation&) {
                            nowPartType_ = part->partType;
                            nowPartNo_ = part->displayNum;
                            nowDisplayNum_ = nowPartNo_;
                            if (callback_) callback_(object, SCENE_TYPE_NEXT);
                          }});
  }
}

void LessonDataPlayerReadAloud::checkQueuedParts() const {
  std::vector<QueuedPartCheck::Entry> entries;
  for (const LessonPart* part : stockParts_) entries.push_back({part->displayNum, part->partType});
  QueuedPartCheck::check(entries, "displayNum", {1, 3, 4});
}

void LessonDataPlayerReadAloud::finish() {
  if (callback_) callback_(nullptr, SCENE_TYPE_FINISH);
}

std::shared_ptr<ReadAloudResultModel> LessonDataPlayerReadAloud::appendRecord() {
  auto record = std::make_shared<ReadAloudResultModel>(nowPartNo_, nowPartType_);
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
  for (const auto& r : results_)
    if (r->partNo() == partNo) return r;
  return nullptr;
}

}  // namespace lexoria
