/*
 * Queues the parts of a timed speaking task and keeps the records handed in for them. createQue()
 * fills the base's stock of parts; checkQueuedParts() and getNowData() then read that stock, so
 * they need it to run first. Records are appended in the order they arrive and looked up by part
 * number.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"

#include <utility>

#include "lesson/lessonDataPlayer/QueuedPartCheck.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"

namespace lexoria {

using platform::Value;

// The opener is shared, so a new one replaces it for the other speaking tasks too.
void LessonDataPlayerTimedSpeaking::setErrorReporter(ErrorReporter r) { SpeakingErrorDialog::setOpener(std::move(r)); }

std::vector<std::string> LessonDataPlayerTimedSpeaking::getResourcesList() {
  return extractResourcePathesFrom(data_, mediaKeys());
}

void LessonDataPlayerTimedSpeaking::createQue(int startPartNo) {
  // The filter accepts each part, leaving the start number as the one condition given here.
  if (!queueParts(startPartNo, [](std::size_t) { return true; })) SpeakingErrorDialog::open(noPartErrorCode());
}

void LessonDataPlayerTimedSpeaking::checkQueuedParts(const std::set<int>& shownTypes) const {
  std::vector<QueuedPartCheck::Entry> entries;
  // An absent part number is entered as 0, which lies outside 1 to n and so is refused.
  for (const LessonPart* part : stockParts()) entries.push_back({part->partNo.value_or(0), part->partType});
  QueuedPartCheck::check(entries, "partNo", shownTypes);
}

// Relies on stockParts() and stockLessonQueueData() running in parallel: entry i of both is the
// same part. Null when no queued part has the number.
Value* LessonDataPlayerTimedSpeaking::getNowData(int partNo) const {
  const std::vector<const LessonPart*>& parts = stockParts();
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (partNumber(*parts[i]) == partNo) return stockLessonQueueData()[i];
  return nullptr;
}

// The first match wins, so a later record for the same part number stays in the list but is not
// returned here.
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
