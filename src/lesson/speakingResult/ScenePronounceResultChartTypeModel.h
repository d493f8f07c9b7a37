#pragma once
// Question record of a chart-kind part (types 7, 9, 10, 11).
#include "lesson/speakingResult/ScenePronounceResultBaseModel.h"

namespace lexoria {

class ScenePronounceResultChartTypeModel : public ScenePronounceResultBaseModel {
public:
  using ScenePronounceResultBaseModel::ScenePronounceResultBaseModel;
};

}  // namespace lexoria
