#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"

#include <utility>

#include "lesson/lessonDataPlayer/QueuedPartCheck.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"

namespace lexoria {

using platform::Value;

namespace {
// An absent display number counts as 0.
int numberOf(const Value& part, const char* key) {
  const Value& v = part[key];
  return v.isNumber() ? static_cast<int>(v.toNumber()) : 0;
}
}  // namespace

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
  const Value& doc = data_;
  lessonName_ = doc["lessonMeta"]["lessonName"].isString() ? doc["lessonMeta"]["lessonName"].asString() : std::string();
  nowPartType_ = -1;
  nowPartNo_ = firstDisplayNum;
  lastPartNo_ = 0;
  checkUps_.clear();
  stock_.clear();
  queue_.clear();
  if (doc["lessonData"]["parts"].isArray()) {
    for (Value& part : data_["lessonData"]["parts"].arr()) {
      const Value& p = part;
      if (numberOf(p, "displayNum") < firstDisplayNum) continue;
      if (numberOf(p, "partType") == TYPE_CONSTRUCTION_CHECK_UP_ID)
        checkUps_.push_back(&part);
      else
        stock_.push_back(&part);
    }
  }
  if (stock_.empty()) {
    SpeakingErrorDialog::open(NO_PART_ERROR_CODE);
    // Nothing may ever be dispatched behind the dialog.
    pause();
    return;
  }
  nowPartType_ = numberOf(*stock_.front(), "partType");
  lastPartNo_ = numberOf(*stock_.back(), "displayNum");
  for (Value* part : stock_) {
    queue_.push_back(Step{SCENE_TYPE_NEXT, [this, part](const Continuation&) {
                            nowPartType_ = numberOf(*part, "partType");
                            nowPartNo_ = numberOf(*part, "displayNum");
                            nowDisplayNum_ = nowPartNo_;
                            if (callback_) callback_(part, SCENE_TYPE_NEXT);
                          }});
  }
}

void LessonDataPlayerReadAloud::checkQueuedParts() const { QueuedPartCheck::check(stock_, "displayNum", {1, 3, 4}); }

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
