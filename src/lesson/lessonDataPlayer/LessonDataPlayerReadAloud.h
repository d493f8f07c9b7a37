#pragma once
// Player of the read-aloud lesson: queues the parts by display number from a first number in
// document order, keeps the construction check-up parts apart for the construction displays,
// hands the scene one part per next() and stores one result record per confirmed part. None of
// the base's per-question results are used.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"
#include "lesson/speakingResult/ReadAloudResultModel.h"

namespace lexoria {

class LessonDataPlayerReadAloud : public LessonDataPlayer {
public:
  static constexpr const char* SCENE_TYPE_NEXT = "next";
  static constexpr const char* SCENE_TYPE_FINISH = "finish";
  static constexpr int TYPE_CONSTRUCTION_CHECK_UP_ID = 2;
  // The speaking tasks' outlier-questions code: no part to play.
  static constexpr const char* NO_PART_ERROR_CODE = "QV01E-0007-0001";
  // (part or null, step kind)
  using PlayerCallback = std::function<void(platform::Value* part, const std::string& kind)>;

  static std::shared_ptr<LessonDataPlayerReadAloud> create(platform::Value document, const std::string& lessonId,
                                                           PlayerCallback callback);

  // The scene asks for the first part with next() itself.
  void start() override {}
  std::vector<std::string> getResourcesList() override;
  void createQue(int firstDisplayNum);
  // Refuses queued parts of a type without a display (only 1, 3 and 4 have one) and display
  // numbers that are not 1 to n; see QueuedPartCheck.
  void checkQueuedParts() const;

  int nowPartType() const { return nowPartType_; }
  int nowPartNo() const { return nowPartNo_; }
  int nowDisplayNum() const { return nowDisplayNum_; }
  bool isLast() const { return nowPartNo_ == lastPartNo_; }
  const std::string& lessonName() const { return lessonName_; }
  const std::vector<platform::Value*>& stockLessonQueueData() const { return stock_; }
  const std::vector<platform::Value*>& constructionCheckUpData() const { return checkUps_; }
  const std::vector<std::shared_ptr<ReadAloudResultModel>>& readAloudResultModelList() const { return results_; }

  // Each appends a record of the current part; a null argument leaves it without content.
  void setConstructionCheckData(std::shared_ptr<ReadAloudResultConstructionCheckModel> record);
  void setEmphasisResultData(std::shared_ptr<ReadAloudResultEmphasisModel> record);
  void setPronunciationResultData(std::shared_ptr<ReadAloudResultModel::PronunciationList> records);
  // The first stored record of that display number, or null.
  std::shared_ptr<ReadAloudResultModel> getPartResultModel(int partNo) const;

protected:
  LessonDataPlayerReadAloud(platform::Value document, const std::string& lessonId, PlayerCallback callback);
  Queue queueFromData(LessonDocument&) override { return {}; }
  void finish() override;

private:
  std::shared_ptr<ReadAloudResultModel> appendRecord();

  PlayerCallback callback_;
  int nowPartType_ = -1;
  int nowPartNo_ = -1;
  int nowDisplayNum_ = -1;
  int lastPartNo_ = -1;
  std::string lessonName_;
  std::vector<platform::Value*> stock_;  // the objects of stockParts_, for the scene
  std::vector<const LessonPart*> stockParts_;
  std::vector<platform::Value*> checkUps_;
  std::vector<std::shared_ptr<ReadAloudResultModel>> results_;
};

}  // namespace lexoria
