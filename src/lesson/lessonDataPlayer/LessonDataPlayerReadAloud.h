#pragma once
// Player of the read-aloud lesson: queues the parts by display number from a first number in
// document order, keeps the construction check-up parts apart for the construction displays,
// hands the scene one part per next() and stores one result record per confirmed part. None of
// the base's per-question results are used.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerByPart.h"
#include "lesson/speakingResult/ReadAloudResultModel.h"

namespace lexoria {

class LessonDataPlayerReadAloud : public LessonDataPlayerByPart {
public:
  static constexpr int TYPE_CONSTRUCTION_CHECK_UP_ID = 2;
  // The speaking tasks' outlier-questions code: no part to play.
  static constexpr const char* NO_PART_ERROR_CODE = "QV01E-0007-0001";
  using PlayerCallback = StepCallback;

  static std::shared_ptr<LessonDataPlayerReadAloud> create(platform::Value document, const std::string& lessonId,
                                                           PlayerCallback callback);

  // The scene asks for the first part with next() itself.
  void start() override {}
  std::vector<std::string> getResourcesList() override;
  void createQue(int firstDisplayNum);
  // Refuses queued parts of a type without a display (only 1, 3 and 4 have one) and display
  // numbers that are not 1 to n; see QueuedPartCheck.
  void checkQueuedParts() const;

  int nowDisplayNum() const { return nowDisplayNum_; }
  const std::vector<platform::Value*>& constructionCheckUpData() const { return checkUps_; }
  const std::vector<std::shared_ptr<ReadAloudResultModel>>& readAloudResultModelList() const { return results_; }

  // Each appends a record of the current part; a null argument leaves it without content.
  void setConstructionCheckData(std::shared_ptr<ReadAloudResultConstructionCheckModel> record);
  void setEmphasisResultData(std::shared_ptr<ReadAloudResultEmphasisModel> record);
  void setPronunciationResultData(std::shared_ptr<ReadAloudResultModel::PronunciationList> records);
  // The first stored record of that display number, or null.
  std::shared_ptr<ReadAloudResultModel> getPartResultModel(int partNo) const;

protected:
  using LessonDataPlayerByPart::LessonDataPlayerByPart;
  int partNumber(const LessonPart& part) const override { return part.displayNum; }
  void partBegins() override { nowDisplayNum_ = nowPartNo(); }

private:
  std::shared_ptr<ReadAloudResultModel> appendRecord();

  int nowDisplayNum_ = -1;
  std::vector<platform::Value*> checkUps_;
  std::vector<std::shared_ptr<ReadAloudResultModel>> results_;
};

}  // namespace lexoria
