#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"

#include <utility>

#include "lesson/lessonDataPlayer/QueuedPartCheck.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"

namespace lexoria {

using platform::Value;

namespace {
// An absent part number counts as -1, before every part.
int numberOf(const LessonPart& part) { return part.partNo.value_or(-1); }
}  // namespace

void LessonDataPlayerTimedSpeaking::setErrorReporter(ErrorReporter r) { SpeakingErrorDialog::setOpener(std::move(r)); }

LessonDataPlayerTimedSpeaking::LessonDataPlayerTimedSpeaking(Value document, const std::string& lessonId,
                                                             StepCallback onStep)
    : LessonDataPlayer(std::move(document), lessonId), onStep_(std::move(onStep)) {}

std::vector<std::string> LessonDataPlayerTimedSpeaking::getResourcesList() {
  return extractResourcePathesFrom(data_, mediaKeys());
}

void LessonDataPlayerTimedSpeaking::createQue(int startPartNo) {
  lessonName_ = data_.meta.lessonName;
  nowPartType_ = -1;
  nowPartNo_ = startPartNo;
  lastPartNo_ = 0;
  stock_.clear();
  stockParts_.clear();
  queue_.clear();
  for (std::size_t pi = 0; pi < data_.parts.size(); ++pi) {
    if (numberOf(data_.parts[pi]) < startPartNo) continue;
    stockParts_.push_back(&data_.parts[pi]);
    stock_.push_back(partObject(pi));
  }
  if (stock_.empty()) {
    SpeakingErrorDialog::open(noPartErrorCode());
    return;
  }
  nowPartType_ = stockParts_.front()->partType;
  lastPartNo_ = numberOf(*stockParts_.back());
  for (std::size_t i = 0; i < stock_.size(); ++i) {
    queue_.push_back(Step{"next", [this, part = stockParts_[i], object = stock_[i]](const Continuation&) {
                            nowPartType_ = part->partType;
                            nowPartNo_ = numberOf(*part);
                            if (onStep_) onStep_(object, SCENE_TYPE_NEXT);
                          }});
  }
}

void LessonDataPlayerTimedSpeaking::checkQueuedParts(const std::set<int>& shownTypes) const {
  std::vector<QueuedPartCheck::Entry> entries;
  for (const LessonPart* part : stockParts_) entries.push_back({part->partNo.value_or(0), part->partType});
  QueuedPartCheck::check(entries, "partNo", shownTypes);
}

void LessonDataPlayerTimedSpeaking::finish() {
  if (onStep_) onStep_(nullptr, SCENE_TYPE_FINISH);
}

Value* LessonDataPlayerTimedSpeaking::getNowData(int partNo) const {
  for (std::size_t i = 0; i < stockParts_.size(); ++i)
    if (numberOf(*stockParts_[i]) == partNo) return stock_[i];
  return nullptr;
}

std::shared_ptr<BPartResultModel> LessonDataPlayerTimedSpeaking::getPartResultModel(int partNo) const {
  for (const auto& r : resultModelList_)
    if (r->partNo() == partNo) return r;
  return nullptr;
}

void LessonDataPlayerTimedSpeaking::setResultChartTypeModel(int partNo, int partType, int clearState,
                                                            std::shared_ptr<BPartResultModel::ChartList> records) {
  auto part = std::make_shared<BPartResultModel>(partNo, partType, clearState);
  part->setResultChartTypeModel(std::move(records));
  resultModelList_.push_back(std::move(part));
}

void LessonDataPlayerTimedSpeaking::setResultListTypeModel(int partNo, int partType, int clearState,
                                                           std::shared_ptr<BPartResultModel::ListList> records) {
  auto part = std::make_shared<BPartResultModel>(partNo, partType, clearState);
  part->setResultListTypeModel(std::move(records));
  resultModelList_.push_back(std::move(part));
}

}  // namespace lexoria
