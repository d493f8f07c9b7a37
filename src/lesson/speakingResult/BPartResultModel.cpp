/*
 * Holds the question records of one speaking part and applies a new retry flag or recording to
 * those of one question. Both update methods hand a lambda to forEachRecordOf, which walks only
 * the vector that matches the part type's result kind.
 */
#include "lesson/speakingResult/BPartResultModel.h"

#include <utility>

#include "lesson/speakingResult/ScenePronounceBPartTypeId.h"

namespace lexoria {

BPartResultModel::BPartResultModel(int partNo, int partType, int lessonClearState)
    : partNo_(partNo), partType_(partType), lessonClearState_(lessonClearState) {}

void BPartResultModel::setResultChartTypeModel(std::shared_ptr<ChartList> records) {
  // Null becomes an empty vector, because forEachRecordOf dereferences the pointer without a
  // check.
  chart_ = records ? std::move(records) : std::make_shared<ChartList>();
}

void BPartResultModel::setResultListTypeModel(std::shared_ptr<ListList> records) {
  list_ = records ? std::move(records) : std::make_shared<ListList>();
}

template <class F>
void BPartResultModel::forEachRecordOf(int questionNum, F&& apply) {
  // A part type without a result kind yields an empty name that matches neither branch, so the
  // update does nothing.
  const std::string kind = ScenePronounceBPartTypeId::getResultType(partType_);
  auto walk = [&](auto& records) {
    for (auto& r : records)
      if (r && r->questionNum() == questionNum) apply(*r);
  };
  if (kind == ScenePronounceBPartTypeId::RESULT_TYPE_NAME_CHART)
    walk(*chart_);
  else if (kind == ScenePronounceBPartTypeId::RESULT_TYPE_NAME_LIST)
    walk(*list_);
}

void BPartResultModel::updateRetryFlg(bool flag, int questionNum) {
  forEachRecordOf(questionNum, [flag](ScenePronounceResultBaseModel& r) { r.setRetryFlg(flag); });
}

void BPartResultModel::updateSoundFlg(std::shared_ptr<platform::Sound> sound, int questionNum) {
  forEachRecordOf(questionNum, [&sound](ScenePronounceResultBaseModel& r) { r.setRecVoice(sound); });
}

}  // namespace lexoria
