#pragma once
// The question records of one finished timed speaking part. Only the vector of the part type's
// result kind is filled. The vectors are shared objects: the part record adopts the display's
// vector itself, so later updates are seen by every holder.
#include <memory>
#include <vector>

#include "lesson/speakingResult/ScenePronounceResultChartTypeModel.h"
#include "lesson/speakingResult/ScenePronounceResultListTypeModel.h"

namespace lexoria {

class BPartResultModel {
public:
  using ChartList = std::vector<std::shared_ptr<ScenePronounceResultChartTypeModel>>;
  using ListList = std::vector<std::shared_ptr<ScenePronounceResultListTypeModel>>;

  BPartResultModel(int partNo, int partType, int lessonClearState);

  int partNo() const { return partNo_; }
  int partType() const { return partType_; }
  int lessonClearState() const { return lessonClearState_; }
  const std::shared_ptr<ChartList>& resultChartTypeModellist() const { return chart_; }
  const std::shared_ptr<ListList>& resultListTypeModel() const { return list_; }
  void setResultChartTypeModel(std::shared_ptr<ChartList> records);
  void setResultListTypeModel(std::shared_ptr<ListList> records);

  // Both set the field of every record of the given question number (duplicates included).
  void updateRetryFlg(bool flag, int questionNum);
  void updateSoundFlg(std::shared_ptr<platform::Sound> sound, int questionNum);

private:
  template <class F>
  void forEachRecordOf(int questionNum, F&& apply);

  int partNo_;
  int partType_;
  int lessonClearState_;
  std::shared_ptr<ChartList> chart_ = std::make_shared<ChartList>();
  std::shared_ptr<ListList> list_ = std::make_shared<ListList>();
};

}  // namespace lexoria
