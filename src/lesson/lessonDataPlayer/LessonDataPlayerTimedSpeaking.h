#pragma once
// Base of the timed speaking-task players: queues the lesson's parts from a start part number,
// hands the scene one part per next() through a step callback and keeps the part records the
// question displays hand over. Posting reads the part records, not the base's results.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerByPart.h"
#include "lesson/speakingResult/BPartResultModel.h"

namespace lexoria {

class LessonDataPlayerTimedSpeaking : public LessonDataPlayerByPart {
public:
  // Opens the common error dialog with a code (the speaking tasks' one opener, SpeakingErrorDialog).
  using ErrorReporter = std::function<void(const std::string& code)>;
  static void setErrorReporter(ErrorReporter reporter);

  template <class Player>
  static std::shared_ptr<Player> create(platform::Value document, const std::string& lessonId, StepCallback onStep) {
    std::shared_ptr<Player> player(new Player(std::move(document), lessonId, std::move(onStep)));
    player->init();
    return player;
  }

  std::vector<std::string> getResourcesList() override;
  void createQue(int startPartNo);
  // Refuses queued parts of a type the scene does not show and part numbers that are not 1 to
  // n; see QueuedPartCheck.
  void checkQueuedParts(const std::set<int>& shownTypes) const;

  const std::vector<std::shared_ptr<BPartResultModel>>& resultModelList() const { return resultModelList_; }
  platform::Value* getNowData(int partNo) const;
  std::shared_ptr<BPartResultModel> getPartResultModel(int partNo) const;
  void setResultChartTypeModel(int partNo, int partType, int clearState, std::shared_ptr<BPartResultModel::ChartList> records);
  void setResultListTypeModel(int partNo, int partType, int clearState, std::shared_ptr<BPartResultModel::ListList> records);

protected:
  LessonDataPlayerTimedSpeaking(platform::Value document, const std::string& lessonId, StepCallback onStep)
      : LessonDataPlayerByPart(std::move(document), lessonId, std::move(onStep)) {}
  virtual std::vector<std::string> mediaKeys() const = 0;
  virtual std::string noPartErrorCode() const = 0;
  // An absent part number counts as -1, before every part.
  int partNumber(const LessonPart& part) const override { return part.partNo.value_or(-1); }

private:
  std::vector<std::shared_ptr<BPartResultModel>> resultModelList_;
};

}  // namespace lexoria
