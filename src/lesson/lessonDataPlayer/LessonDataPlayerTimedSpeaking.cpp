#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"

#include <utility>

#include "lesson/lessonDataPlayer/QueuedPartCheck.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"

namespace lexoria {

using platform::Value;

namespace {
int intOf(const Value& v) { return v.isNumber() ? static_cast<int>(v.toNumber()) : -1; }
}  // namespace

void LessonDataPlayerTimedSpeaking::setErrorReporter(ErrorReporter r) { SpeakingErrorDialog::setOpener(std::move(r)); }

LessonDataPlayerTimedSpeaking::LessonDataPlayerTimedSpeaking(Value document, const std::string& lessonId,
                                                             StepCallback onStep)
    : LessonDataPlayer(std::move(document), lessonId), onStep_(std::move(onStep)) {}

std::vector<std::string> LessonDataPlayerTimedSpeaking::getResourcesList() {
  return extractResourcePathesFrom(data_, mediaKeys());
}

void LessonDataPlayerTimedSpeaking::createQue(int startPartNo) {
  const Value& doc = data_;
  lessonName_ = doc["lessonMeta"]["lessonName"].isString() ? doc["lessonMeta"]["lessonName"].asString() : std::string();
  nowPartType_ = -1;
  nowPartNo_ = startPartNo;
  lastPartNo_ = 0;
  stock_.clear();
  queue_.clear();
  if (doc["lessonData"]["parts"].isArray()) {
    for (Value& part : data_["lessonData"]["parts"].arr())
      if (intOf(std::as_const(part)["partNo"]) >= startPartNo) stock_.push_back(&part);
  }
  if (stock_.empty()) {
    SpeakingErrorDialog::open(noPartErrorCode());
    return;
  }
  nowPartType_ = intOf(std::as_const(*stock_.front())["partType"]);
  lastPartNo_ = intOf(std::as_const(*stock_.back())["partNo"]);
  for (Value* part : stock_) {
    queue_.push_back(Step{"next", [this, part](const Continuation&) {
                            nowPartType_ = intOf(std::as_const(*part)["partType"]);
                            nowPartNo_ = intOf(std::as_const(*part)["partNo"]);
                            if (onStep_) onStep_(part, SCENE_TYPE_NEXT);
                          }});
  }
}

void LessonDataPlayerTimedSpeaking::checkQueuedParts(const std::set<int>& shownTypes) const {
  QueuedPartCheck::check(stock_, "partNo", shownTypes);
}

void LessonDataPlayerTimedSpeaking::finish() {
  if (onStep_) onStep_(nullptr, SCENE_TYPE_FINISH);
}

Value* LessonDataPlayerTimedSpeaking::getNowData(int partNo) const {
  for (Value* part : stock_)
    if (intOf(std::as_const(*part)["partNo"]) == partNo) return part;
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
